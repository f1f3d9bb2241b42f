// The raw sender's pass-through blocks and the file-dialog filters of the Tools page, built from
// their sources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/pages/tools_page.h"
#include "src/pages/tools_raw_sender.h"

namespace {

// The blocks an escape receives for a send of length bytes: each block's count and size.
std::vector<std::pair<DWORD, DWORD>> Blocks(DWORD length) {
    std::vector<BYTE> bytes(length, 0x5A), block(RAW_SEND_BLOCK_BYTES + 2);
    std::vector<std::pair<DWORD, DWORD>> blocks;
    DWORD sent = 0;
    while (const DWORD input = MakePassthroughBlock(bytes.data(), length, sent, block.data())) {
        blocks.emplace_back(DWORD(block[0] | (block[1] << 8)), input);
        sent += input - 2;
    }
    return blocks;
}

TEST(ToolsBlocks, SendsAreCutIntoBlocksOfAtMost32768Bytes) {
    using Expected = std::vector<std::pair<DWORD, DWORD>>;
    EXPECT_EQ(Blocks(0), Expected{});
    EXPECT_EQ(Blocks(75), (Expected{{75, 77}}));
    EXPECT_EQ(Blocks(32768), (Expected{{32768, 32770}})); // count bytes 0x00, 0x80
    EXPECT_EQ(Blocks(32769), (Expected{{32768, 32770}, {1, 3}}));
    EXPECT_EQ(Blocks(65536 + 5), (Expected{{32768, 32770}, {32768, 32770}, {5, 7}}));
}

TEST(ToolsBlocks, FiltersSplitAtTheTextsLastCharacter) {
    WCHAR filter[64];
    MakeFileFilter(u"Text files (*.txt)|*.txt|", filter, 64);
    EXPECT_EQ(std::u16string(filter), u"Text files (*.txt)");
    EXPECT_EQ(std::u16string(filter + 19), u"*.txt");
    EXPECT_EQ(filter[25], u'\0');
    EXPECT_EQ(filter[26], u'\0');
    // No text: an empty filter; a text too long for the buffer is cut and still ends twice.
    MakeFileFilter(nullptr, filter, 64);
    EXPECT_EQ(filter[0], u'\0');
    EXPECT_EQ(filter[1], u'\0');
    MakeFileFilter(u"abcdefgh|", filter, 6);
    EXPECT_EQ(std::u16string(filter), u"abcd");
    EXPECT_EQ(filter[5], u'\0');
}

} // namespace
