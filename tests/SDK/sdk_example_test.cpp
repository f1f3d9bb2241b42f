// The example application, built from the SDK folder alone (header and pkg-config file), run as
// an application runs it against a simulated network printer that the root's spooler service and
// the main range's monitor serve: the card it prints decodes without a violation on both sides,
// and the tracks it encodes come back.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../run_program.h"
#include "../scratch_folder.h"
#include "sdk_monitor_fixture.h"

namespace {

class SdkExample : public SdkOnMonitor {};

TEST_F(SdkExample, PrintsACardEncodesAndReadsTheStripe) {
    // The application opens its own session.
    ASSERT_EQ(ID_CloseSession(session), SDK_OK);
    session = nullptr;
    const ProgramRun run =
        RunProgram("trvapi_example", {"Card Printer"}, {{"TRV_ROOT", root_.c_str()}, {"TRV_OUT_DIR", TRV_OUT_DIR}});
    EXPECT_EQ(run.code, 0) << run.out;
    for (const char* line : {"ID_OpenSession                     0", "ID_PrintCard                       0",
                             "SDK 3.0.0.0, printer type 2, connection 3", "track 1: %TRELVO SAMPLE?",
                             "track 2: ;0123456789?", "track 3: ;9876543210?", "printer state: ready",
                             "model: Trelvo SIM"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;

    std::vector<trvsim::JobRecord> jobs;
    ASSERT_TRUE(WaitFor([&] { return !(jobs = sim_->printer().Jobs()).empty(); }));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].cards, 1u);
    EXPECT_EQ(jobs[0].violations, 0u);
    std::ifstream summary(jobs[0].dir + "/summary.json");
    const std::string text{std::istreambuf_iterator<char>(summary), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("\"side\":\"front\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"side\":\"back\""), std::string::npos) << text;
}

// An application whose TRV_ROOT names a path that trvctl init never made fails at its first call
// with the system's reason, and the path stays as it was.
TEST(SdkExampleWithoutARoot, SaysThereIsNoMachineRootAndMakesNone) {
    ScratchFolder scratch;
    const std::string missing = scratch.File("missing");
    const ProgramRun run = RunProgram("trvapi_example", {"Card Printer"}, {{"TRV_ROOT", missing.c_str()}},
                                      scratch.File("stderr.txt"));
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "trvapi_example: cannot open the printer \"Card Printer\": There is no machine root "
                       "(trvctl init makes one).\n");
    EXPECT_FALSE(std::filesystem::exists(missing));
}

} // namespace
