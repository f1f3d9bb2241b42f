// A monitors' machine root whose spooler service runs in a process of its own (the trvspool
// program, started by the test, an administrator), and trvctl as its client in a process of its
// own: the conditions of a client's rights across processes.
#pragma once

#include "monitor_fixture.h"
#include "../run_program.h"
#include "../service_program.h"

template <class Root> class ServedByProgram : public Root {
protected:
    void TearDown() override {
        if (started_) EXPECT_TRUE(service_.Stop());
        Root::TearDown();
    }
    void StartService() {
        ASSERT_EQ(service_.Start(this->root_), "trvspool: serving " + this->root_);
        started_ = true;
    }
    // trvctl with the words given, on the root; user: as a standard user (TRV_IDENTITY=user).
    ProgramRun Trvctl(std::vector<std::string> words, bool user) {
        return RunProgram("trvctl", std::move(words),
                          {{"TRV_ROOT", this->root_.c_str()}, {"TRV_IDENTITY", user ? "user" : nullptr}},
                          this->root_ + "/trvctl.err");
    }

    ServiceProgram service_;
    bool started_ = false;
};
