// Composition of a language library from the English templates: texts by control id and by
// English text, layout changes, an added control, and the errors of a layout file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "../scratch_folder.h"
#include "plat/kernel.h"
#include "plat/resource.h"
#include "plat/winstyles.h"
#include "res_io.hpp"

namespace {

HMODULE Composed() {
    static HMODULE module = LoadLibraryW(u"trvrescomposed.dll");
    return module;
}

plat::DialogTemplateData Dialog(LPCWSTR name) {
    plat::DialogTemplateData d;
    EXPECT_TRUE(plat::LoadDialogTemplate(Composed(), name, &d));
    return d;
}

struct ControlCase {
    size_t index;
    DWORD id;
    std::u16string text;
    SHORT x, y, cx, cy;
};

TEST(Composition, TemplatesTakeTheLanguagesTextsAndLayout) {
    ASSERT_NE(Composed(), nullptr) << GetLastError();
    plat::DialogTemplateData d = Dialog(MAKEINTRESOURCEW(20000));
    // The caption matches English text 20000; the layout file resizes the dialog.
    EXPECT_EQ(d.title, u"Bo\u00EEte d'exemple");
    EXPECT_EQ(d.cx, 330);
    EXPECT_EQ(d.cy, 250);
    EXPECT_EQ(d.typeface, u"Verdana");
    const ControlCase cases[] = {
        {0, 10720, u"Rotation recto", 12, 10, 140, 10},   // by id; moved and resized
        {1, 10721, u"Rotate 180\u00B0", 10, 24, 120, 10}, // the language lacks 10721
        {2, 10722, u"Impression de la carte", 10, 40, 120, 8},
        {3, 11209, u"Options du film", 10, 80, 140, 8},   // added after 10722
        {4, 0xFFFFFFFF, u"Carte Lumaseal\u00AE", 10, 54, 120, 8}, // by English text (10725)
        {5, 0xFFFFFFFF, u"Not a text of the table", 10, 66, 150, 8}, // second -1: resized
        {9, IDOK, u"&OK", 200, 220, 50, 14},
        {10, IDCANCEL, u"Annuler", 256, 220, 50, 14},
    };
    ASSERT_EQ(d.items.size(), 11u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const auto& item = d.items[c.index];
        EXPECT_EQ(item.id, c.id);
        EXPECT_EQ(item.title.text, c.text);
        EXPECT_EQ(item.x, c.x);
        EXPECT_EQ(item.y, c.y);
        EXPECT_EQ(item.cx, c.cx);
        EXPECT_EQ(item.cy, c.cy);
    }
    // The added control takes the class and styles of the control it is modelled on.
    EXPECT_EQ(d.items[3].windowClass.ordinal, d.items[2].windowClass.ordinal);
    EXPECT_EQ(d.items[3].style, d.items[2].style);
}

TEST(Composition, OtherTemplatesKeepTheirLayoutAndTheLanguagesStrings) {
    plat::DialogTemplateData plain = Dialog(MAKEINTRESOURCEW(20002));
    EXPECT_FALSE(plain.extended);
    EXPECT_EQ(plain.title, u"Plain dialog"); // matches no text: stays
    EXPECT_EQ(plain.items[1].title.text, u"Annuler");
    EXPECT_EQ(Dialog(u"IDB_SAMPLE_NAMED").title, u"Bo\u00EEte nomm\u00E9e");

    WCHAR text[40];
    EXPECT_GT(LoadStringW(Composed(), 4000, text, 40), 0);
    EXPECT_EQ(std::u16string(text), u"FRA");
    EXPECT_EQ(LoadStringW(Composed(), 10721, text, 40), 0);
    // Every resource is marked US English, whatever language it holds.
    WORD language = 0;
    EnumResourceLanguagesW(
        Composed(), RT_DIALOG, MAKEINTRESOURCEW(20000),
        [](HMODULE, LPCWSTR, LPCWSTR, WORD lang, LONG_PTR p) -> BOOL {
            *reinterpret_cast<WORD*>(p) = lang;
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&language));
    EXPECT_EQ(language, 0x0409);
}

TEST(Composition, UntranslatedTextsAreReported) {
    std::ifstream in(TRV_RES_UNTRANSLATED_REPORT);
    std::stringstream report;
    report << in.rdbuf();
    EXPECT_NE(report.str().find("20002 caption: Plain dialog"), std::string::npos);
    EXPECT_NE(report.str().find("20000 control -1: Not a text of the table"), std::string::npos);
    EXPECT_EQ(report.str().find("Rotation recto"), std::string::npos);
}

// The composition tool refuses a layout file that names what is not there, or that it cannot
// read, so that a mistake fails the build instead of shipping an unchanged template.
TEST(Composition, LayoutMistakesFailTheBuildStep) {
    const std::string gen = TRV_RES_GENERATED;
    ScratchFolder scratch;
    const char* layouts[] = {
        "control 20000 4711 pos 1 1\n",          // no such control
        "dialog 29999 size 10 10\n",             // no such dialog
        "control 20000 10720 pos 1\n",           // pos needs two numbers
        "add 20000 10720 like 10722 pos 1 1 size 2 2\n", // 10720 is already there
        "add 20000 11300 pos 1 1 size 2 2\n",    // nothing to model it on
        "move 20000 10720 pos 1 1\n",            // unknown word
        "add 20000 11300 like 10722 pos 1 1 size 2 2 text \"open\n", // unterminated text
        "control 20000 10721 caption \"Rotation\"\n", // a control has a text, not a caption
        "dialog 20002 text \"Bo\xC3\xAEte\"\n",      // and a dialog a caption
        "dialog 20002 caption\n",                  // the caption itself is missing
    };
    int n = 0;
    for (const char* layout : layouts) {
        std::string file = scratch.File("bad_layout_" + std::to_string(n++) + ".txt");
        std::ofstream(file) << layout;
        std::string command = std::string(TRV_RESCOMPOSE) + " --english-strings " + gen +
                              "/sample_strings.res --strings " + gen +
                              "/sample_translated_strings.res --dialogs " + gen +
                              "/sample_dialogs.res --layout " + file + " -o " +
                              scratch.File("bad_layout.res") + " 2>/dev/null";
        EXPECT_NE(std::system(command.c_str()), 0) << layout;
    }
}

// Where the language's table lacks a text, the layout file gives the control's text or the
// dialog's caption in that language; the report then no longer lists them, and still lists what
// stays in English.
TEST(Composition, LayoutGivesTextsAndCaptionsTheTableLacks) {
    const std::string gen = TRV_RES_GENERATED;
    ScratchFolder scratch;
    const std::string layout = scratch.File("text_layout.txt"), out = scratch.File("text_layout.res"),
                      report = scratch.File("text_layout_untranslated.txt");
    std::ofstream(layout) << "control 20000 10721 size 130 10 text \"Rotation 180\xC2\xB0\"\n"
                             "dialog 20002 caption \"Bo\xC3\xAEte \"\"simple\"\"\"\n";
    std::string command = std::string(TRV_RESCOMPOSE) + " --english-strings " + gen +
                          "/sample_strings.res --strings " + gen +
                          "/sample_translated_strings.res --dialogs " + gen +
                          "/sample_dialogs.res --layout " + layout + " --report " + report +
                          " -o " + out;
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::vector<compose::OwnedEntry> entries;
    std::string error;
    ASSERT_TRUE(compose::ReadResFile(out, &entries, &error)) << error;
    std::map<WORD, plat::DialogTemplateData> dialogs;
    for (const auto& e : entries)
        if (e.type.isOrdinal && e.type.ordinal == 5 && e.name.isOrdinal)
            ASSERT_TRUE(plat::ParseDialogTemplate(e.data.data(), e.data.size(),
                                                  &dialogs[e.name.ordinal]));
    ASSERT_EQ(dialogs.count(20000), 1u);
    ASSERT_EQ(dialogs.count(20002), 1u);
    const auto& sample = dialogs[20000];
    EXPECT_EQ(sample.items[1].title.text, u"Rotation 180\u00B0"); // text and size at once
    EXPECT_EQ(sample.items[1].cx, 130);
    EXPECT_EQ(sample.items[1].y, 24);
    EXPECT_EQ(sample.items[4].title.text, u"Not a text of the table");
    EXPECT_EQ(sample.title, u"Bo\u00EEte d'exemple");
    EXPECT_EQ(dialogs[20002].title, u"Bo\u00EEte \"simple\"");

    std::ifstream in(report);
    std::stringstream lines;
    lines << in.rdbuf();
    EXPECT_EQ(lines.str().find("10721"), std::string::npos);
    EXPECT_EQ(lines.str().find("Plain dialog"), std::string::npos);
    EXPECT_NE(lines.str().find("20000 control -1: Not a text of the table"), std::string::npos);
}

} // namespace
