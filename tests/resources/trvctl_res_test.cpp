// "trvctl res": listings of what a built module holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "res_commands.h"

namespace {

// One run of the res command: the code it returned and everything it wrote to standard output.
struct CommandRun {
    int code;
    std::string out;
};

// Puts "res" in front as argv[0], so RunResCommand sees the arguments as a command line would give
// them. The argv pointers point into args, which outlives the call. Both streams are captured so
// the test prints nothing; standard error is read back only to end its capture.
CommandRun Res(std::vector<std::string> args) {
    args.insert(args.begin(), "res");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = RunResCommand(int(argv.size()), argv.data());
    std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return {code, out};
}

// Each line is an id, a tab and the text. A tab and a newline inside a text come out as the
// escapes \t and \n, while quotes are written as they are.
TEST(TrvctlRes, StringsListEveryTextEscaped) {
    CommandRun r = Res({"strings", "trvrestest.dll"});
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.out.substr(0, 8), "1\t&OK\n2\t");
    EXPECT_NE(r.out.find("10724\tTab\\there \"quoted\"\\nnext line\n"), std::string::npos);
    EXPECT_NE(r.out.find("10722\t\xD0\x9F\xD0\xB5\xD1\x87\xD0\xB0\xD1\x82\xD1\x8C "), std::string::npos);
    // Fourteen newlines mean fourteen strings, one line each, which holds only because newlines
    // inside texts are escaped.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 14);
}

TEST(TrvctlRes, OneStringAsItIs) {
    // The string command prints one text as it is, with no escaping, followed by a newline.
    CommandRun r = Res({"string", "trvrestest.dll", "10723"});
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "\xE5\x8D\xB0\xE5\x88\xB7\xE8\xA8\xAD\xE5\xAE\x9A \xF0\x9F\x98\x80\n");
    // An id the module does not hold gives 1, while 70000 gives 2, the same code the malformed
    // command lines below get.
    EXPECT_EQ(Res({"string", "trvrestest.dll", "4"}).code, 1);
    EXPECT_EQ(Res({"string", "trvrestest.dll", "70000"}).code, 2);
}

TEST(TrvctlRes, DialogsAndBitmaps) {
    CommandRun dialogs = Res({"dialogs", "trvrestest.dll"});
    ASSERT_EQ(dialogs.code, 0);
    EXPECT_NE(dialogs.out.find("20000\t\"Sample dialog\"\t316x246\tVerdana 8\t10 controls\n"),
              std::string::npos);
    EXPECT_NE(dialogs.out.find("IDB_SAMPLE_NAMED\t\"Named dialog\"\t200x100\tMS Shell Dlg 8\t1 controls\n"),
              std::string::npos);
    // With -c, each dialog's controls follow it, indented by two spaces: the id, the class,
    // x,y,width,height, the style and a last field. The second check matches a whole control line
    // through its end.
    CommandRun controls = Res({"dialogs", "trvrestest.dll", "-c"});
    EXPECT_NE(controls.out.find("  22017\tComboBox\t140,10,100,60\t"), std::string::npos);
    EXPECT_NE(controls.out.find("  12600\tStatic\t8,8,0,0\t0x50000003\t#1\n"), std::string::npos);

    CommandRun bitmaps = Res({"bitmaps", "trvrestest.dll"});
    ASSERT_EQ(bitmaps.code, 0);
    // The whole listing for this module is one bitmap line.
    EXPECT_EQ(bitmaps.out, "20\t5x3\t8\n");
}

// Code 2 is for a command line that is wrong: no command, an unknown command, no module, or an
// unknown option. Code 1 is for a well-formed line whose module gives no listing.
TEST(TrvctlRes, WrongCommandLinesAndMissingModules) {
    EXPECT_EQ(Res({}).code, 2);
    EXPECT_EQ(Res({"icons", "trvrestest.dll"}).code, 2);
    EXPECT_EQ(Res({"strings"}).code, 2);
    EXPECT_EQ(Res({"dialogs", "trvrestest.dll", "-x"}).code, 2);
    EXPECT_EQ(Res({"strings", "no-such-module.dll"}).code, 1);
    EXPECT_EQ(Res({"strings", "trvresnone.dll"}).code, 1);
}

} // namespace
