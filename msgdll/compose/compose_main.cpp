// trvrescompose: builds the resource data of one language library from the English dialog
// templates and the language's own texts.
//
//   trvrescompose --english-strings eng.res --strings lang.res --dialogs dialogs.res
//                 [--layout layout.txt] [--extra version.res ...] [--report file] -o out.res
//
// Each template gets the language's texts: a control whose id is a string id takes that string
// (the id doubles as a text id, as at run time); the caption and every other text that equals an
// English string take the language's string of the same id; what matches nothing keeps its
// English text. Then the language's layout changes are applied; a text or caption they give
// takes the place of one that stayed in English. All resources are marked with
// language 1033, whatever language they hold: the file name alone tells the language.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "layout_overrides.hpp"
#include "res_io.hpp"
#include "string_blocks.hpp"
#include "text.hpp"

using compose::OwnedEntry;

namespace {

constexpr WORD kUsEnglish = 0x0409;
constexpr WORD kDialogType = 5, kStringType = 6;

struct Options {
    std::string englishStrings, strings, dialogs, layout, report, output;
    std::vector<std::string> extras;
};

bool ParseArgs(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string* dst) {
            if (i + 1 >= argc) return false;
            *dst = argv[++i];
            return true;
        };
        std::string extra;
        bool ok = a == "--english-strings" ? value(&o->englishStrings)
                  : a == "--strings"       ? value(&o->strings)
                  : a == "--dialogs"       ? value(&o->dialogs)
                  : a == "--layout"        ? value(&o->layout)
                  : a == "--report"        ? value(&o->report)
                  : a == "-o"              ? value(&o->output)
                  : a == "--extra"         ? (value(&extra) && (o->extras.push_back(extra), true))
                                           : false;
        if (!ok) return false;
    }
    return !o->englishStrings.empty() && !o->strings.empty() && !o->dialogs.empty() &&
           !o->output.empty();
}

bool Fail(const std::string& message) {
    std::fprintf(stderr, "trvrescompose: %s\n", message.c_str());
    return false;
}

// The texts of a resource file's string tables.
bool LoadTexts(const std::string& path, std::map<UINT, std::u16string>* texts) {
    std::ifstream in(path, std::ios::binary);
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return in.good() || in.eof() ? plat::res::StringsOfBlob(bytes.data(), bytes.size(), texts)
                                 : false;
}

struct Translator {
    const std::map<UINT, std::u16string>& english;
    const std::map<UINT, std::u16string>& language;
    std::map<std::u16string, UINT> idOfEnglish;
    // A text that matched no string: where it is (the caption, or the control by id and by
    // which of the controls with that id it is) and what it says.
    struct Untranslated {
        size_t dialog;
        bool caption;
        DWORD id;
        int occurrence;
        std::u16string text;
        std::string line;
    };
    std::vector<Untranslated> untranslated;

    Translator(const std::map<UINT, std::u16string>& e, const std::map<UINT, std::u16string>& l)
        : english(e), language(l) {
        for (const auto& [id, text] : english) idOfEnglish.emplace(text, id); // lowest id wins
    }

    // The language's text for an English text, or nullptr when none is known.
    const std::u16string* ByText(const std::u16string& text) {
        if (auto id = idOfEnglish.find(text); id != idOfEnglish.end())
            if (auto t = language.find(id->second); t != language.end()) return &t->second;
        return nullptr;
    }

    void Dialog(size_t index, const std::string& name, plat::DialogTemplateData* d) {
        if (!d->title.empty()) {
            if (const auto* t = ByText(d->title)) d->title = *t;
            else untranslated.push_back({index, true, 0, 0, d->title, name + " caption"});
        }
        std::map<DWORD, int> seen;
        for (auto& item : d->items) {
            int occurrence = ++seen[item.id];
            if (item.title.isOrdinal || item.title.text.empty()) continue;
            DWORD id = item.id;
            bool named = id != 0 && id != 0xFFFF && id != 0xFFFFFFFF && id <= 0xFFFF;
            if (named && english.count(id)) {
                if (auto t = language.find(id); t != language.end()) {
                    item.title.text = t->second;
                    continue;
                }
            }
            if (const auto* t = ByText(item.title.text)) {
                item.title.text = *t;
                continue;
            }
            untranslated.push_back({index, false, id, occurrence, item.title.text,
                                    name + " control " + std::to_string(int32_t(id))});
        }
    }

    // The report lines of the texts that are still the English ones after the layout changes
    // (a layout file may give a text or caption that the language's table lacks).
    std::vector<std::string> Report(
        const std::vector<std::pair<plat::ResName, plat::DialogTemplateData>>& dialogs) const {
        std::vector<std::string> lines;
        for (const auto& u : untranslated) {
            const plat::DialogTemplateData& d = dialogs[u.dialog].second;
            bool still = false;
            if (u.caption) {
                still = d.title == u.text;
            } else {
                int seen = 0;
                for (const auto& item : d.items)
                    if (item.id == u.id && ++seen == u.occurrence) {
                        still = !item.title.isOrdinal && item.title.text == u.text;
                        break;
                    }
            }
            if (still) lines.push_back(u.line + ": " + plat::Utf16ToUtf8(u.text));
        }
        return lines;
    }
};

std::string NameText(const plat::ResName& n) {
    return n.isOrdinal ? std::to_string(n.ordinal) : plat::Utf16ToUtf8(n.text);
}

bool Run(const Options& o) {
    std::string error;
    std::vector<OwnedEntry> languageEntries, dialogEntries;
    if (!compose::ReadResFile(o.strings, &languageEntries, &error) ||
        !compose::ReadResFile(o.dialogs, &dialogEntries, &error))
        return Fail(error);
    std::map<UINT, std::u16string> english, language;
    if (!LoadTexts(o.englishStrings, &english) || !LoadTexts(o.strings, &language))
        return Fail("damaged string table");

    // Parse every template, translate it, then apply the language's layout changes.
    std::vector<std::pair<plat::ResName, plat::DialogTemplateData>> dialogs;
    std::vector<OwnedEntry> others;
    for (auto& e : dialogEntries) {
        if (!(e.type.isOrdinal && e.type.ordinal == kDialogType)) {
            if (!(e.type.isOrdinal && e.type.ordinal == kStringType)) others.push_back(e);
            continue;
        }
        plat::DialogTemplateData d;
        if (!plat::ParseDialogTemplate(e.data.data(), e.data.size(), &d))
            return Fail("damaged dialog template " + NameText(e.name));
        dialogs.emplace_back(e.name, std::move(d));
    }
    Translator translator(english, language);
    for (size_t i = 0; i < dialogs.size(); ++i)
        translator.Dialog(i, NameText(dialogs[i].first), &dialogs[i].second);
    if (!o.layout.empty()) {
        std::vector<compose::LayoutChange> changes;
        if (!compose::ReadLayoutFile(o.layout, &changes, &error)) return Fail(error);
        if (!compose::ApplyLayout(changes, &dialogs, language, &error))
            return Fail(o.layout + ": " + error);
    }

    std::vector<OwnedEntry> out;
    for (auto& e : languageEntries)
        if (e.type.isOrdinal && e.type.ordinal == kStringType) out.push_back(std::move(e));
    for (auto& [name, d] : dialogs) {
        OwnedEntry e;
        e.type = plat::ResName::Ordinal(kDialogType);
        e.name = name;
        e.data = plat::SerializeDialogTemplate(d);
        out.push_back(std::move(e));
    }
    for (auto& e : others) out.push_back(std::move(e));
    for (const auto& path : o.extras) {
        std::vector<OwnedEntry> extra;
        if (!compose::ReadResFile(path, &extra, &error)) return Fail(error);
        for (auto& e : extra) out.push_back(std::move(e));
    }
    for (auto& e : out) e.language = kUsEnglish;
    if (!compose::WriteResFile(o.output, out, &error)) return Fail(error);

    if (!o.report.empty()) {
        std::ofstream report(o.report, std::ios::trunc);
        report << "# texts of the templates that match no string and stay in English\n";
        for (const auto& line : translator.Report(dialogs)) report << line << "\n";
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, &o)) {
        std::fprintf(stderr,
                     "usage: trvrescompose --english-strings eng.res --strings lang.res "
                     "--dialogs dialogs.res [--layout layout.txt] [--extra more.res]... "
                     "[--report file] -o out.res\n");
        return 2;
    }
    return Run(o) ? 0 : 1;
}
