// The two ends of a job on its way, as users meet them (trvspool, trvprint and trvctl job against a
// simulated printer, job_printer_fixture.h):
// - the service's process killed in the middle of a job: the printer drops what it had of it (the
//   job's connection reset, the device's connection closed without the document's end) and prints
//   nothing, on either connection and for either family; the next service holds the job;
// - a printer that has the whole job and its end but does not confirm it (it confirms late, never,
//   drops the connection or keeps talking), and a service stopped while it waits for that: the
//   card prints once, the job is held in error as one that may have printed (trvprint says so and
//   fails, trvctl job list shows it), nothing goes out again on its own, and the user's restart
//   prints it again.
#include <signal.h>

#include <thread>

#include "job_printer_fixture.h"

namespace {

const std::string kMayHavePrinted = "Error - the printer took the whole job but did not confirm it: it may have printed";
const std::string kOnItsWay = "Error - the service ended while the job was on its way to the printer";

class JobEnds : public JobPrinter {
protected:
    // What the printer logs while it takes a job at its slow pace.
    std::string TakingLine() const {
        return Network() ? "job connection open, the printer takes at most" : "device document: taking";
    }
    // What the printer logs once it printed a job it will never confirm.
    std::string NeverConfirmedLine() const {
        return Network() ? "job printed, never confirmed" : "device document printed, never confirmed";
    }
    // Restarts the one job in the queue as a user does.
    void Restart() {
        const std::string id = QueuedJobId();
        ASSERT_FALSE(id.empty()) << Queue();
        ProgramRun restarted = Trvctl({"job", "restart", kPrinter, id});
        EXPECT_EQ(restarted.code, 0) << restarted.err;
    }
};

class JobEndsOfEachFamily : public JobEnds {};

INSTANTIATE_TEST_SUITE_P(Connection, JobEnds,
                         ::testing::Values(JobPrinterKind{true, false}, JobPrinterKind{false, false}), JobPrinterName);
INSTANTIATE_TEST_SUITE_P(Printer, JobEndsOfEachFamily,
                         ::testing::Values(JobPrinterKind{true, false}, JobPrinterKind{false, false},
                                           JobPrinterKind{true, true}, JobPrinterKind{false, true}),
                         JobPrinterName);

// trvspool killed (as by an out-of-memory kill) while a job goes to a printer that takes it slowly:
// the printer sees the job broken off, never an orderly end, and prints nothing of it; the next
// service holds the job, which may have gone out, and trvprint, still waiting, says so.
TEST_P(JobEndsOfEachFamily, ServiceKilledMidJobLeavesThePrinterNothingToPrint) {
    SetJobTimeout(PortKey(), kEndlessMs);
    ASSERT_TRUE(Sim("slow-jobs 100000"));
    ProgramRun said;
    std::thread user([&] { said = PrintCard(); });
    ASSERT_TRUE(PrinterSays(TakingLine()));
    ASSERT_EQ(kill(service_.Pid(), SIGKILL), 0);
    EXPECT_TRUE(WaitUntil([&] { return !service_.Running(); }));
    // Dropped, or (the fault) printed from what arrived before an orderly end.
    EXPECT_TRUE(WaitUntil([&] {
        for (const std::string& line : sim_->printer().Log())
            if (line.find(DroppedLine()) != std::string::npos) return true;
        return !sim_->printer().Jobs().empty();
    }));
    EXPECT_TRUE(sim_->printer().Jobs().empty()) << "a job broken off never prints";

    StartService();
    user.join();
    EXPECT_EQ(said.code, 1) << said.out;
    EXPECT_NE(said.err.find("is held: " + kOnItsWay), std::string::npos) << said.err;
    EXPECT_NE(Queue().find("error: " + kOnItsWay), std::string::npos) << Queue();
    EXPECT_TRUE(sim_->printer().Jobs().empty());
}

// Every way a printer that has the whole job and its end leaves it unconfirmed: the card prints
// once (a talking printer prints nothing), the job is held as one that may have printed, and it
// goes again only when the user restarts it, then once.
TEST_P(JobEnds, AJobThePrinterHasWholeButDoesNotConfirmIsHeldUntilRestarted) {
    struct Case {
        const char* fault;
        const char* undo;
        size_t printed; // cards the unconfirmed attempt printed
        bool networkOnly;
    } cases[] = {{"job-end late 600000", "job-end at-once", 1, false},
                 {"job-end never", "job-end at-once", 1, false},
                 {"job-end drop", "job-end at-once", 1, false},
                 {"talk-jobs 200", "talk-jobs 0", 0, true}};
    SetJobTimeout(PortMonitorKey(), kJobTimeoutMs);
    size_t cards = 0;
    for (const Case& c : cases) {
        if (c.networkOnly && !Network()) continue;
        SCOPED_TRACE(c.fault);
        ASSERT_TRUE(Sim(c.fault));
        ProgramRun said = PrintCard();
        EXPECT_EQ(said.code, 1) << said.out;
        EXPECT_NE(said.err.find("is held: " + kMayHavePrinted), std::string::npos) << said.err;
        EXPECT_NE(said.err.find("until it is restarted or deleted"), std::string::npos) << said.err;
        cards += c.printed;
        EXPECT_EQ(sim_->printer().Jobs().size(), cards);
        std::string queue = Queue();
        EXPECT_NE(queue.find("error: " + kMayHavePrinted), std::string::npos) << queue;

        ASSERT_TRUE(Sim(c.undo));
        Restart();
        ASSERT_TRUE(WaitUntil([&] { return Queue() == "no jobs\n"; }));
        ++cards;
        ASSERT_TRUE(sim_->printer().WaitForJobs(cards, kGuardWaitMs));
        ExpectCardsPrinted(cards);
        ASSERT_TRUE(Sim("log-clear"));
    }
}

// SIGTERM while the service waits for a printer that has the whole job and its end to confirm it
// (the port's own time-out far away): the service ends at once, the card printed once, and the job
// is held as one that may have printed; trvprint, waiting, says so. The next service leaves it:
// the next card prints, and the held job does not go again.
TEST_P(JobEnds, ServiceStoppedWhileThePrinterConfirmsHoldsTheJob) {
    SetJobTimeout(PortKey(), kEndlessMs);
    ASSERT_TRUE(Sim("job-end never"));
    ProgramRun said;
    std::thread user([&] { said = PrintCard(); });
    ASSERT_TRUE(PrinterSays(NeverConfirmedLine()));
    EXPECT_TRUE(service_.StopWithin(kGuardWaitMs)) << "trvspool did not end on SIGTERM";
    user.join();
    EXPECT_EQ(said.code, 1) << said.out;
    EXPECT_NE(said.err.find("is held: " + kMayHavePrinted), std::string::npos) << said.err;
    EXPECT_NE(Queue().find("error: " + kMayHavePrinted), std::string::npos) << Queue();
    ExpectCardsPrinted(1);

    ASSERT_TRUE(Sim("job-end at-once"));
    StartService();
    ProgramRun next = PrintCard();
    EXPECT_EQ(next.code, 0) << next.err;
    ASSERT_TRUE(sim_->printer().WaitForJobs(2, kGuardWaitMs));
    ExpectCardsPrinted(2);
    EXPECT_NE(Queue().find("error: " + kMayHavePrinted), std::string::npos) << "the held job stays held";
}

} // namespace
