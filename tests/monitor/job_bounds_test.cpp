// Jobs on printers that do not take them, as users meet them: a machine root that trvctl makes, the
// spooler service as its own program (trvspool), cards printed with trvprint, the queue seen and
// changed with trvctl job, and a simulated printer on a loopback address of its own or behind a USB
// device socket, whose decoder shows what it printed. The port's job time-out is set small.
//
// A printer that reads nothing of the job and one too slow for the bound: the job is never counted
// printed and never prints cut; once the printer takes jobs again the card arrives whole, once.
// (A printer that takes the whole job and its end but does not confirm it: job_ends_test.cpp.) A job deleted while it is
// sent never reaches the printer as a card. The service stops on SIGTERM while a worker waits on a
// printer that never reads, and the job prints whole at the next start.
#include "job_printer_fixture.h"

namespace {

class JobBounds : public JobPrinter {};

INSTANTIATE_TEST_SUITE_P(Connection, JobBounds,
                         ::testing::Values(JobPrinterKind{true, false}, JobPrinterKind{false, false}), JobPrinterName);

// Each way of not taking a job: the job waits in the queue with the spooler's error (trvprint says
// so and fails), the printer drops every attempt, and once the printer takes jobs again the card
// prints whole, once, and the queue empties.
TEST_P(JobBounds, JobThePrinterDoesNotTakeWaitsAndPrintsWholeOnceItDoes) {
    struct Fault {
        const char* on;
        const char* off;
    } faults[] = {{"stall-jobs on", "stall-jobs off"}, {"slow-jobs 2000", "slow-jobs 0"}};
    size_t printed = 0;
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.on);
        SetJobTimeout(PortMonitorKey(), kJobTimeoutMs);
        ASSERT_TRUE(Sim(fault.on));
        ProgramRun said = PrintCard();
        EXPECT_EQ(said.code, 1) << said.out << said.err;
        EXPECT_NE(said.err.find("on \"Card Printer\" did not print: Error - "), std::string::npos) << said.err;
        EXPECT_NE(said.err.find("the job stays in the queue"), std::string::npos) << said.err;
        EXPECT_EQ(said.out.find("printed"), std::string::npos) << said.out;
        EXPECT_NE(Queue().find("retrying: Error - "), std::string::npos) << "the error stays while the job goes again";
        ASSERT_TRUE(PrinterSays(DroppedLine()));
        EXPECT_EQ(sim_->printer().Jobs().size(), printed) << "a job the printer did not take never prints";

        // The attempt on its way keeps its pace and its bound; the next one is taken.
        ASSERT_TRUE(Sim(fault.off));
        SetJobTimeout(PortMonitorKey(), kTakenMs);
        ASSERT_TRUE(WaitUntil([&] { return Queue() == "no jobs\n"; }));
        ++printed;
        ASSERT_TRUE(sim_->printer().WaitForJobs(printed, kGuardWaitMs));
        ExpectCardsPrinted(printed);
        ASSERT_TRUE(Sim("log-clear"));
    }
}

// A job deleted with trvctl while the printer takes nothing of it (the port's own time-out far
// away): it leaves the queue at once, is aborted on the wire and never decodes as a card; the next
// card prints whole. An unknown job (deleted or restarted) or printer is an error.
TEST_P(JobBounds, JobDeletedWhileItIsSentNeverPrints) {
    SetJobTimeout(PortKey(), kEndlessMs); // the port's own setting: only the abort ends its waits
    ASSERT_TRUE(Sim("stall-jobs on"));
    std::thread user([&] { PrintCard(); }); // trvprint waits for the job
    ASSERT_TRUE(PrinterSays(StalledLine()));
    std::string id = QueuedJobId();
    ASSERT_FALSE(id.empty());
    EXPECT_NE(Queue().find("printing"), std::string::npos);
    EXPECT_EQ(Queue().find("Error"), std::string::npos) << "the printer's own bound is far away";

    ProgramRun deleted = Trvctl({"job", "delete", kPrinter, id});
    EXPECT_EQ(deleted.code, 0) << deleted.err;
    ASSERT_TRUE(WaitUntil([&] { return Queue() == "no jobs\n"; }));
    user.join();
    ASSERT_TRUE(PrinterSays(DroppedLine()));
    EXPECT_TRUE(sim_->printer().Jobs().empty()) << "a deleted job never prints";

    for (const char* command : {"delete", "restart"}) {
        ProgramRun again = Trvctl({"job", command, kPrinter, id});
        EXPECT_EQ(again.code, 1) << command;
        EXPECT_NE(again.err.find("no job " + id), std::string::npos) << again.err;
    }
    ProgramRun nobody = Trvctl({"job", "list", "No Such Printer"});
    EXPECT_EQ(nobody.code, 1);
    EXPECT_NE(nobody.err.find("no such printer"), std::string::npos) << nobody.err;

    ASSERT_TRUE(Sim("stall-jobs off"));
    ProgramRun printed = PrintCard();
    EXPECT_EQ(printed.code, 0) << printed.err;
    EXPECT_NE(printed.out.find("printed on \"Card Printer\""), std::string::npos) << printed.out;
    ASSERT_TRUE(sim_->printer().WaitForJobs(1, kGuardWaitMs));
    ExpectCardsPrinted(1);
}

// The printer removed while its job is sent to a printer that takes nothing of it: the job is
// aborted on the wire and never prints, and the service goes on (it stops when asked).
TEST_P(JobBounds, PrinterRemovedWhileItsJobIsSentNeverPrintsIt) {
    SetJobTimeout(PortKey(), kEndlessMs);
    ASSERT_TRUE(Sim("stall-jobs on"));
    std::thread user([&] { PrintCard(); });
    ASSERT_TRUE(PrinterSays(StalledLine()));
    ProgramRun removed = Trvctl({"printer", "remove", kPrinter});
    EXPECT_EQ(removed.code, 0) << removed.err;
    user.join();
    ASSERT_TRUE(PrinterSays(DroppedLine()));
    EXPECT_TRUE(sim_->printer().Jobs().empty());
    EXPECT_TRUE(service_.Running());
}

// SIGTERM while a worker waits on a printer that never reads (the port's own time-out far away):
// the service ends, the job is aborted on the wire and stays queued without an error, and the next
// service prints it whole, once.
TEST_P(JobBounds, ServiceStopsWhileAWorkerWaitsOnAPrinterThatNeverReads) {
    SetJobTimeout(PortKey(), kEndlessMs);
    ASSERT_TRUE(Sim("stall-jobs on"));
    std::thread user([&] { PrintCard(); });
    ASSERT_TRUE(PrinterSays(StalledLine()));
    ASSERT_NE(Queue().find("printing"), std::string::npos);

    EXPECT_TRUE(service_.StopWithin(kGuardWaitMs)) << "trvspool did not end on SIGTERM";
    ASSERT_TRUE(PrinterSays(DroppedLine()));
    EXPECT_TRUE(sim_->printer().Jobs().empty());
    std::string queue = Queue();
    EXPECT_NE(queue.find("queued"), std::string::npos) << queue;
    EXPECT_EQ(queue.find("Error"), std::string::npos) << queue;

    ASSERT_TRUE(Sim("stall-jobs off"));
    StartService();
    ASSERT_TRUE(WaitUntil([&] { return Queue() == "no jobs\n"; }));
    user.join();
    ASSERT_TRUE(sim_->printer().WaitForJobs(1, kGuardWaitMs));
    ExpectCardsPrinted(1);
}

} // namespace
