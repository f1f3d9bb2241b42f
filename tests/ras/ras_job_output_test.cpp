// The job output: small writes gather in the 4096-byte buffer, large blocks go straight to the
// spooler in pieces, the per-card file takes bytes unbuffered, and a failed write aborts the
// record so that nothing more reaches the job.
#include <gtest/gtest.h>

#include "job_fixture.h"
#include "ras/job/command_words.h"
#include "ras/render_api.h"

using namespace ras_test;

namespace {

std::string Block(size_t size, int seed) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = char((i * 31 + size_t(seed) * 7) & 0xFF);
    return s;
}

BOOL Write(TestPdev& pdev, const std::string& bytes) {
    return WriteJobData(pdev.get(), bytes.data(), DWORD(bytes.size()));
}

TEST_F(JobTest, BytesKeepTheirOrderThroughBufferAndDirectPieces) {
    TestPdev pdev(9);
    OpenJob(pdev, 9);
    struct Step {
        size_t size;
        DWORD bufferedAfter; // bytes left in the buffer
    } steps[] = {
        {10, 10},      // gathered
        {3000, 3010},  // still fits behind
        {5000, 904},   // flushed, one piece of 4096 straight, the last 904 gathered
        {1, 905},      //
        {4096, 0},     // flushed, then the whole block in one piece
        {1024, 1024},  // gathered: not more than 1024
        {9000, 808},   // flushed, two pieces of 4096, 808 gathered
    };
    std::string all;
    int seed = 0;
    for (const Step& s : steps) {
        std::string bytes = Block(s.size, ++seed);
        ASSERT_TRUE(Write(pdev, bytes)) << s.size;
        all += bytes;
        EXPECT_EQ(pdev->OutputCount, s.bufferedAfter) << s.size;
    }
    ASSERT_TRUE(FlushJobBuffer(pdev.get()));
    EXPECT_EQ(pdev->OutputCount, 0u);
    EXPECT_TRUE(FlushJobBuffer(pdev.get())) << "an empty buffer flushes without writing";
    EXPECT_EQ(JobBytes(), all);
}

TEST_F(JobTest, FailedWriteAbortsTheRecord) {
    TestPdev pdev(9);
    OpenJob(pdev, 9);
    ASSERT_TRUE(Write(pdev, "kept"));
    ASSERT_TRUE(FlushJobBuffer(pdev.get()));
    // The queue's owner cancels the job while the card is being written.
    HANDLE owner = MachineRoot::Open(u"Card Printer");
    ASSERT_TRUE(SetJobW(owner, jobId_, 0, nullptr, JOB_CONTROL_CANCEL));
    ClosePrinter(owner);
    EXPECT_FALSE(Write(pdev, Block(5000, 1)));
    EXPECT_NE(pdev->Flags & PDEV_FLAG_ABORTED, 0u);
    // From now on nothing is written and nothing is buffered.
    EXPECT_FALSE(Write(pdev, "late"));
    EXPECT_FALSE(WriteCommand(pdev.get(), 0, "NOC%u,", 1));
    EXPECT_EQ(pdev->OutputCount, 0u);
    EXPECT_TRUE(FlushJobBuffer(pdev.get()));
}

TEST_F(JobTest, WriteWithoutADocumentAbortsAtTheFlush) {
    TestPdev pdev(9);
    OpenJob(pdev, 9);
    JobBytes(); // the document ends: writes have nowhere to go
    ASSERT_TRUE(Write(pdev, "buffered"));
    EXPECT_FALSE(FlushJobBuffer(pdev.get()));
    EXPECT_NE(pdev->Flags & PDEV_FLAG_ABORTED, 0u);
    EXPECT_EQ(pdev->OutputCount, 0u);
}

TEST_F(JobTest, PerCardFileTakesTheBytesUnbuffered) {
    TestPdev pdev(9);
    const std::string path = root_ + "/card1.prn";
    std::u16string wide(path.begin(), path.end());
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    pdev->CardOutputHandle = reinterpret_cast<ULONG_PTR>(file);
    const std::string a = "small", b = Block(7000, 3);
    ASSERT_TRUE(Write(pdev, a));
    EXPECT_EQ(pdev->OutputCount, 0u);
    ASSERT_TRUE(Write(pdev, b));
    ASSERT_TRUE(FlushJobBuffer(pdev.get()));
    CloseHandle(file);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), a + b);
}

TEST_F(JobTest, AFullDiskUnderTheCardFileAbortsTheRecord) {
    TestPdev pdev(9);
    HANDLE full = CreateFileW(u"/dev/full", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(full, INVALID_HANDLE_VALUE);
    pdev->CardOutputHandle = reinterpret_cast<ULONG_PTR>(full);
    EXPECT_FALSE(Write(pdev, "card"));
    EXPECT_NE(pdev->Flags & PDEV_FLAG_ABORTED, 0u);
    EXPECT_FALSE(WriteCommand(pdev.get(), 0, "NOC%u,", 1)) << "nothing more is written";
    CloseHandle(full);
}

} // namespace
