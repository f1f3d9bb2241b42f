// The debug output sink.
#include <gtest/gtest.h>

#include <cstdlib>

#include "plat/debug.hpp"
#include "plat/kernel.h"

namespace {

using Lines = std::vector<std::string>;

// Lines split at LF and at CR LF, and text after the last break still forms a line. Both narrow
// and wide output are kept as UTF-8.
TEST(DebugSink, CollectsLinesUntilCleared) {
    plat::ClearDebugLines();
    OutputDebugStringW(u"first line\n");
    OutputDebugStringA("second\r\nthird");
    OutputDebugStringA("price \x80 5\n"); // narrow text is read through the ANSI page (1252)
    OutputDebugStringW(u"\u0416\n");
    EXPECT_EQ(plat::DebugLines(),
              (Lines{"first line", "second", "third", "price \xE2\x82\xAC 5", "\xD0\x96"}));
    plat::ClearDebugLines();
    EXPECT_TRUE(plat::DebugLines().empty());
}

// Only the newest kDebugLineLimit lines are kept. After limit+5 writes, "0" to "4" are dropped, so
// the first kept line is "5" and the last is limit+4.
TEST(DebugSink, KeepsOnlyTheLatestLines) {
    plat::ClearDebugLines();
    for (size_t i = 0; i < plat::kDebugLineLimit + 5; ++i)
        OutputDebugStringA(std::to_string(i).c_str());
    Lines lines = plat::DebugLines();
    ASSERT_EQ(lines.size(), plat::kDebugLineLimit);
    EXPECT_EQ(lines.front(), "5");
    EXPECT_EQ(lines.back(), std::to_string(plat::kDebugLineLimit + 4));
    plat::ClearDebugLines();
}

TEST(DebugSink, EchoesToStandardErrorWhenAsked) {
    testing::internal::CaptureStderr();
    OutputDebugStringA("quiet\n");
    // Only output written while TRV_DEBUG is set reaches standard error, so "quiet" must not
    // appear.
    setenv("TRV_DEBUG", "1", 1);
    OutputDebugStringA("loud\n");
    unsetenv("TRV_DEBUG");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "loud\n");
    plat::ClearDebugLines();
}

} // namespace
