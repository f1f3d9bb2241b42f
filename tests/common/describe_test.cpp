// The settings record as a readable field list.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/devmode_defaults.h"
#include "common/devmode_describe.h"

namespace {

// Splits on newlines; a final newline adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline stops at the end of the text, so the last line is kept even without a newline after
    // it.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// True when some line equals line exactly.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    for (const auto& l : lines)
        if (l == line) return true;
    return false;
}

TEST(common_settings_describe, EveryFieldOnceWithItsValue) {
    CardDevmode r{};
    InitDefaultDevmode(&r, u"Trelvo N800 (V2)");
    // The describer gets raw bytes and a length, and works out the public and private parts from
    // them.
    const auto lines = Lines(DescribeCardDevmode(reinterpret_cast<const BYTE*>(&r), sizeof(r)));
    // 34 public fields of the device mode and the 128 named private fields.
    EXPECT_EQ(lines.size(), 34u + 128u);
    // Collects each name before " = " so that a field printed twice is caught.
    std::set<std::string> names;
    for (const auto& l : lines) {
        const auto eq = l.find(" = ");
        ASSERT_NE(eq, std::string::npos) << l;
        // insert reports false for a name already seen.
        EXPECT_TRUE(names.insert(l.substr(0, eq)).second) << "twice: " << l;
    }
    // Spot checks of each value format: quoted strings, hex numbers, braced lists and a byte
    // summary.
    for (const char* line : {
             "dmDeviceName = \"Trelvo N800 (V2)\"",
             "dmSpecVersion = 0x401",
             "dmSize = 220",
             "dmFields = 0xF703",
             "dmPaperLength = 562",
             "Signature = 0x56595251",
             "ModelNumber = 53",
             "PrinterFamily = 4",
             "MagStartPosition = 8000",
             "EraseArea = {0, 1016, 0, 642}",
             "MagBitsPerChar = {0, 1, 1}",
             "FrontLumasealMask = 0xFFFFFF",
             "ColourAdjustment = {24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0}",
             "LaminateDescription = \"\"",
             "LanguageLibrary = 0x0",
             "LastStatus = 296 bytes, 0 non-zero",
         })
        EXPECT_TRUE(HasLine(lines, line)) << line;
}

TEST(common_settings_describe, OnlyWhatTheGivenBytesHold) {
    CardDevmode r{};
    InitDefaultDevmode(&r, u"Trelvo S300 (V2)");
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&r);
    // 220 bytes hold only the public part, giving 34 lines.
    EXPECT_EQ(Lines(DescribeCardDevmode(bytes, 220)).size(), 34u);
    // 242 private bytes hold the signature, the flags, Reserved12 and ResolutionX (240 to 241).
    const auto partial = Lines(DescribeCardDevmode(bytes, 220 + 242));
    // The 242 private bytes add just the four fields that lie wholly inside them.
    EXPECT_EQ(partial.size(), 34u + 4u);
    // Ten bytes, or a null pointer with any length, give empty text.
    EXPECT_TRUE(DescribeCardDevmode(bytes, 10).empty());
    EXPECT_TRUE(DescribeCardDevmode(nullptr, 3328).empty());
}

TEST(common_settings_describe, PrivatePartFoundAtTheRecordsOwnSize) {
    // A 212-byte public part: the private part and its signature start at byte 212.
    CardDevmode r{};
    InitDefaultDevmode(&r, u"Trelvo S300 (V2)");
    std::vector<BYTE> shorter(212 + 3104);
    std::memcpy(shorter.data(), &r, 212);
    std::memcpy(shorter.data() + 212, &r.Private, 3104);
    // dmSize is rewritten to 212 so that the describer must look for the private part there.
    reinterpret_cast<DEVMODEW*>(shorter.data())->dmSize = 212;
    const auto lines = Lines(DescribeCardDevmode(shorter.data(), static_cast<DWORD>(shorter.size())));
    EXPECT_TRUE(HasLine(lines, "Signature = 0x56595251"));
    EXPECT_TRUE(HasLine(lines, "ModelNumber = 9"));
    // dmPanningWidth lies past byte 212, so a 212-byte public part does not list it.
    EXPECT_FALSE(HasLine(lines, "dmPanningWidth = 0"));
}

} // namespace
