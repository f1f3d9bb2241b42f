// A card printed the way an application prints it: trvprint draws on a printer of a fresh machine
// root, the driver writes the job, and the printer simulator's decoder (written from the printer's
// side) must find a valid job with both sides and the stripe text that was drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../picture_files.h"
#include "../run_program.h"
#include "../track_texts.h"

namespace fs = std::filesystem;

namespace {

// Runs the program; its exit code once it and whatever it left running (trvctl's initialise event)
// have ended, so that nothing still works on the root when the test goes on.
int ExitCodeOf(const std::string& program, std::vector<std::string> args) {
    return RunProgram(program, std::move(args), {{"TRV_OUT_DIR", TRV_OUT_DIR}}).code;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TrvprintTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/trv-trvprint-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base_ = pattern;
        root_ = (base_ / "root").string();
        ASSERT_EQ(ExitCodeOf("trvctl", {"--root", root_, "init"}), 0);
        ASSERT_EQ(ExitCodeOf("trvctl", {"--root", root_, "printer", "add", "Card", "--model",
                                 "Trelvo M200 (V2)", "--port", "FILE:"}),
                  0);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(base_, ec);
    }
    fs::path base_;
    std::string root_;
};

TEST_F(TrvprintTest, TwoSidedCardWithTracksDecodesWithoutViolations) {
    const std::string job = (base_ / "card.prn").string();
    ASSERT_EQ(ExitCodeOf("trvprint", {"--root", root_, "Card", "--out", job, "--back", "--track1",
                               "%TRELVO?", "--track2", ";0123?"}),
              0);
    const fs::path decoded = base_ / "decoded";
    ASSERT_EQ(ExitCodeOf("trvsim", {"decode", job, "--out", decoded.string()}), 0);
    const std::string summary = ReadFile(decoded / "summary.json");
    EXPECT_NE(summary.find("\"family\":3"), std::string::npos);
    EXPECT_NE(summary.find("\"side\":\"front\""), std::string::npos);
    EXPECT_NE(summary.find("\"side\":\"back\""), std::string::npos);
    // The stripe text is carried in the job, not drawn on the card.
    EXPECT_NE(summary.find("%TRELVO?"), std::string::npos);
    EXPECT_NE(summary.find(";0123?"), std::string::npos);
    EXPECT_TRUE(fs::exists(decoded / "card1-front-composite.png"));
    EXPECT_TRUE(fs::exists(decoded / "card1-back-composite.png"));
}

TEST_F(TrvprintTest, SpooledCardReachesTheFilePortThroughTheSpoolerService) {
    ASSERT_EQ(ExitCodeOf("trvprint", {"--root", root_, "Card", "--name", "SPOOLED"}), 0);
    const fs::path output = fs::path(root_) / "output";
    ASSERT_TRUE(fs::exists(output));
    std::vector<fs::path> jobs;
    for (const auto& entry : fs::directory_iterator(output)) jobs.push_back(entry.path());
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(ExitCodeOf("trvsim", {"decode", jobs[0].string(), "--out", (base_ / "d").string()}), 0);
}

// A card whose page the driver cannot make (its header needs the texts of a language library,
// and the root has none) is reported as not printed, with a failing exit, and leaves no job file
// behind; so does a document that cannot start (a colour-matching printer without its tables).
TEST_F(TrvprintTest, ACardTheDriverCannotMakeFailsWithAMessage) {
    ASSERT_EQ(ExitCodeOf("trvctl", {"--root", root_, "printer", "add", "Colour", "--model",
                             "Trelvo D400 (V2)", "--port", "FILE:"}),
              0);
    const fs::path drivers = fs::path(root_) / "c/windows/system32/spool/drivers/x64/3";
    for (const auto& entry : fs::directory_iterator(drivers)) {
        const std::string name = entry.path().filename().string();
        const bool languageLibrary = name.rfind("trvm", 0) == 0 && name.size() == 10;
        const bool colourTable = name.rfind("TRVI", 0) == 0;
        if (languageLibrary || colourTable) fs::remove(entry.path());
    }
    struct Case {
        const char* printer;
        const char* message;
    } cases[] = {{"Card", "the front page could not be printed"}, {"Colour", "could not be started"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        const fs::path job = base_ / "card.prn";
        const ProgramRun run = RunProgram("trvprint", {"--root", root_, c.printer, "--out", job.string()},
                                          {{"TRV_OUT_DIR", TRV_OUT_DIR}}, (base_ / "trvprint.err").string());
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("card written"), std::string::npos) << run.out;
        EXPECT_FALSE(fs::exists(job));
    }
}

// The photo is read whole before anything is printed: a file that is not a picture read whole,
// or one of more pixels than a card picture may have, is no card (exit 1, the reason, no job
// file), never a silhouette or half a photo in its place. A whole picture prints.
TEST_F(TrvprintTest, APictureThatCannotBeReadWholeMakesNoCard) {
    const fs::path job = base_ / "card.prn";
    for (const picture_files::BadPicture& c : picture_files::BadPictures()) {
        SCOPED_TRACE(c.name);
        const std::string picture = picture_files::Write(base_.string(), c);
        const ProgramRun run = RunProgram("trvprint", {"--root", root_, "Card", "--out", job.string(), "--picture", picture},
                                          {{"TRV_OUT_DIR", TRV_OUT_DIR}}, (base_ / "trvprint.err").string());
        EXPECT_EQ(run.code, 1);
        const char* reason = c.error == picture_files::kTooLarge   ? "has more pixels than a card picture may have"
                             : c.error == picture_files::kBadFormat ? "is not a whole BMP, PNG or JPEG picture"
                                                                    : "cannot be read";
        EXPECT_NE(run.err.find("the picture \"" + picture + "\" " + reason), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("card written"), std::string::npos) << run.out;
        EXPECT_FALSE(fs::exists(job));
    }
    const std::string whole = (base_ / "photo.png").string();
    {
        const picture_files::Bytes png = picture_files::GoodPng();
        std::ofstream(whole, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    EXPECT_EQ(ExitCodeOf("trvprint", {"--root", root_, "Card", "--out", job.string(), "--picture", whole}), 0);
    EXPECT_TRUE(fs::exists(job));
}

// The track texts of every path's table that a command line carries (in UTF-8), given on
// trvprint's command line: the card's job carries each exactly as given (the decoder reads it
// back), or the card fails: exit code 1, the driver's message naming the track, and no job file.
TEST_F(TrvprintTest, TrackTextsReachTheStripeAsGivenOrFailTheCard) {
    for (const track_texts::TrackText& c : track_texts::Texts()) {
        if (!c.commandLine) continue;
        SCOPED_TRACE(c.name);
        const std::string option = "--track" + std::to_string(c.track), text = track_texts::Utf8(c.text);
        const fs::path job = base_ / "card.prn";
        const ProgramRun run = RunProgram("trvprint", {"--root", root_, "Card", "--out", job.string(), option, text},
                                          {{"TRV_OUT_DIR", TRV_OUT_DIR}}, (base_ / "trvprint.err").string());
        if (c.textJob) {
            EXPECT_EQ(run.code, 1);
            EXPECT_NE(run.err.find("Track " + std::to_string(c.track) + " "), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(c.textJob), std::string::npos) << run.err;
            EXPECT_EQ(run.out.find("card written"), std::string::npos) << run.out;
            EXPECT_FALSE(fs::exists(job));
            continue;
        }
        ASSERT_EQ(run.code, 0) << run.err;
        const fs::path decoded = base_ / "decoded";
        ASSERT_EQ(ExitCodeOf("trvsim", {"decode", job.string(), "--out", decoded.string()}), 0);
        const std::string summary = ReadFile(decoded / "summary.json");
        EXPECT_NE(summary.find("\"" + std::to_string(c.track) + "\":\"" + text + "\""), std::string::npos) << summary;
        fs::remove(job);
    }
}

TEST_F(TrvprintTest, UnknownPrinterAndBadArguments) {
    EXPECT_EQ(ExitCodeOf("trvprint", {"--root", root_, "No such printer", "--out", "/dev/null"}), 1);
    EXPECT_EQ(ExitCodeOf("trvprint", {"--root", root_}), 2);
    EXPECT_EQ(ExitCodeOf("trvprint", {"--root", root_, "Card", "--bogus", "x"}), 2);
}

// The help a user asks for says what each exit code means, on standard output.
TEST_F(TrvprintTest, HelpSaysWhatEachExitCodeMeans) {
    const ProgramRun run = RunProgram("trvprint", {"--help"}, {{"TRV_OUT_DIR", TRV_OUT_DIR}},
                                      (base_ / "help.err").string());
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.err.empty()) << run.err;
    for (const char* line : {"usage: trvprint", "exit codes:", "  0  the card was written", "  1  no card",
                             "error or did not print within 60 s", "  2  the command line is wrong"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

} // namespace
