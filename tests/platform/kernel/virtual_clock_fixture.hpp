// Installs a virtual clock for the length of one test.
#pragma once

#include <gtest/gtest.h>

#include "plat/clock.hpp"

class WithVirtualClock : public testing::Test {
  protected:
    void SetUp() override { plat::SetClock(clock); }
    void TearDown() override { plat::ResetClock(); }
    std::shared_ptr<plat::VirtualClock> clock = std::make_shared<plat::VirtualClock>();
};
