// Whether the texts fit the dialog templates: the fit tool over the built language libraries,
// the faults it must find in a composed library, and the rules it measures by.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../scratch_folder.h"
#include "fit_check.hpp"
#include "plat/winstyles.h"

namespace {

struct ToolRun {
    int status = -1;
    std::string output;
};

ToolRun RunTool(const std::string& arguments) {
    ToolRun run;
    std::string command = std::string(TRV_RESFIT) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer;
    while (fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

#ifdef TRV_LANGUAGE_LIBRARIES_BUILT
// Every text of every library fits its control, within a pixel of rounding, and the layout
// changes that make room overlap nothing and leave no dialog.
TEST(LayoutFit, EveryLanguageLibraryFitsItsTexts) {
    const std::string out = TRV_OUT_DIR;
    const char* codes[] = {"eng", "usa", "deu", "fra", "ita", "spa", "por", "plk",
                           "rus", "tur", "dan", "jpn", "kor", "chs", "cht", "rom"};
    for (const char* code : codes) {
        ToolRun run = RunTool("--reference " + out + "/trvmeng.so " + out + "/trvm" + code + ".so");
        EXPECT_EQ(run.status, 0) << code << ":\n" << run.output;
        EXPECT_TRUE(run.output.empty()) << code;
    }
}
#endif

// A library composed from the sample templates with layout changes that break them: a label
// too narrow for its text, a check box moved onto the list beside it, a label moved out of the
// dialog. The same templates without the changes fit.
TEST(LayoutFit, ToolFindsTextsThatDoNotFitOverlapsAndControlsOutside) {
    const std::string gen = TRV_RES_GENERATED;
    ScratchFolder scratch;
    const std::string layout = scratch.File("fit_faults.txt");
    std::ofstream(layout) << "control 20000 10722 size 30 8\n"
                             "control 20000 10720 pos 60 10\n"
                             "control 20000 -1#2 pos 250 66\n";
    auto compose = [&](const std::string& extra, const std::string& out) {
        std::string command = std::string(TRV_RESCOMPOSE) + " --english-strings " + gen +
                              "/sample_strings.res --strings " + gen + "/sample_strings.res" +
                              " --dialogs " + gen + "/sample_dialogs.res " + extra + " -o " + out;
        return std::system(command.c_str());
    };
    const std::string reference = scratch.File("fit_reference.res"), faulty = scratch.File("fit_faulty.res");
    ASSERT_EQ(compose("", reference), 0);
    ASSERT_EQ(compose("--layout " + layout, faulty), 0);

    ToolRun clean = RunTool("--reference " + reference + " " + reference);
    EXPECT_EQ(clean.status, 0) << clean.output;
    EXPECT_EQ(clean.output, "");

    ToolRun run = RunTool("--reference " + reference + " " + faulty);
    EXPECT_EQ(run.status, 1);
    const char* expected[] = {
        "fit_faulty 20000 control 10722: \"", // the text needs more lines than the label has
        "fit_faulty 20000 control 10720: overlaps control 22017",
        "fit_faulty 20000 control -1#2: leaves the dialog",
    };
    for (const char* line : expected)
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    // Nothing else: the controls left alone fit.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 3) << run.output;

    EXPECT_EQ(RunTool(gen + "/no_such_library.res").status, 2);
    EXPECT_EQ(RunTool("").status, 2);
}

// "&" marks the access key and is not shown; "&&" shows one "&". Statics that ask for no
// prefix show their text as it is.
TEST(LayoutFit, AccessKeyMarksAreNotMeasured) {
    struct Case {
        std::u16string title;
        bool prefix;
        std::u32string shown;
    } cases[] = {
        {u"&Help", true, U"Help"},
        {u"Printhead && image positions...", true, U"Printhead & image positions..."},
        {u"&&&Save", true, U"&Save"},
        {u"A && B", false, U"A && B"},
        {u"\u5370\u5237(&P)", true, U"\u5370\u5237(P)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compose::ShownText(c.title, c.prefix), c.shown);
}

// Lines break at blanks, and between any two East Asian characters; a word wider than the line
// stays whole and is reported as the widest piece.
TEST(LayoutFit, TextsBreakIntoLinesAtBlanksAndBetweenWideCharacters) {
    compose::FontCache fonts;
    std::string error;
    compose::DialogFont* font = fonts.Get(u"MS Shell Dlg", 8, 400, false, &error);
    ASSERT_NE(font, nullptr) << error;
    const int word = font->Width(U"card"), blank = font->Width(U" ");
    const int wide = font->Width(U"\u5370");
    ASSERT_GT(word, 0);
    // No installed face draws it: it is one em wide, 8 points at 96 dots per inch.
    EXPECT_EQ(wide, 11);
    struct Case {
        std::u32string text;
        int width;
        int lines, widest;
    } cases[] = {
        {U"card card card card", 4 * word + 3 * blank, 1, word},
        {U"card card card card", 2 * word + blank, 2, word},
        {U"card card card card", 2 * word + blank - 1, 4, word},
        {U"cardcard card", word, 2, font->Width(U"cardcard")},
        {U"\u5370\u5237\u8A2D\u5B9A", 2 * wide, 2, wide},
        {U"\u5370\u5237\u8A2D\u5B9A", 2 * wide - 1, 4, wide},
    };
    for (const auto& c : cases) {
        int widest = 0;
        EXPECT_EQ(compose::WrappedLines(font, c.text, c.width, &widest), c.lines) << c.width;
        EXPECT_EQ(widest, c.widest);
    }
}

plat::DialogItemTemplate Label(DWORD id, const std::u16string& text, SHORT x, SHORT y, SHORT cx,
                               DWORD style = WS_VISIBLE) {
    plat::DialogItemTemplate item;
    item.id = id;
    item.style = WS_CHILD | SS_LEFT | style;
    item.windowClass = plat::ResName::Ordinal(0x82);
    item.title = plat::ResName::Text(text);
    item.x = x, item.y = y, item.cx = cx, item.cy = 8;
    return item;
}

// A hidden control (a position anchor, or one the page never shows) is not measured and
// overlaps nothing; at most four dialogs of a library may differ in size from the English ones.
TEST(LayoutFit, HiddenControlsAndTheNumberOfResizedDialogs) {
    compose::Templates english;
    for (int n = 0; n < 5; ++n) {
        plat::DialogTemplateData d;
        d.hasFont = true, d.pointSize = 8, d.typeface = u"MS Shell Dlg";
        d.cx = 200, d.cy = 100;
        d.items = {Label(100, u"Card type", 10, 10, 80),
                   Label(101, u"Application determines orientation", 10, 30, 20, 0)};
        english["2100" + std::to_string(n)] = d;
    }
    compose::Templates language = english;
    language["21000"].items[0].x = 12; // runs over the hidden anchor: nothing to see
    language["21000"].items[0].y = 30;
    for (int n = 0; n < 4; ++n) language["2100" + std::to_string(n)].cy = 110;

    compose::FontCache fonts;
    std::vector<compose::FitProblem> problems;
    std::string error;
    ASSERT_TRUE(compose::CheckTemplates(language, &english, &fonts, &problems, &error)) << error;
    for (const auto& p : problems) ADD_FAILURE() << p.dialog << " " << p.what << ": " << p.message;

    language["21004"].cx = 210;
    ASSERT_TRUE(compose::CheckTemplates(language, &english, &fonts, &problems, &error));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].what, "dialogs");
}

} // namespace
