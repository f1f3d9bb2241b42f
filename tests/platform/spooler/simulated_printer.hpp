// A simulated printer in the test process for the spooler service's tests: jobs on a job port of
// its own (0: any free port, -1: none) and, when a path is given, a USB device socket; no status
// channel; the printer's clock stands still unless the test moves it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "simulator.h"

inline std::unique_ptr<trvsim::Simulator> StartSimulatedPrinter(int jobPort, const std::string& device = {}) {
    trvsim::SimulatorOptions options;
    options.jobPort = jobPort;
    options.statusPort = -1;
    options.devicePath = device;
    options.clock = std::make_shared<trvsim::ManualClock>();
    auto sim = std::make_unique<trvsim::Simulator>(options);
    std::string why;
    EXPECT_TRUE(sim->Start(&why)) << why;
    return sim;
}
