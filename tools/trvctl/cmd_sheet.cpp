// trvctl sheet: shows a printer's document or printer property sheet headless, as an application
// opens it, chooses one of its pages and writes the sheet as a PNG picture, in the look, language
// and screen resolution asked for. The sheet is closed with Cancel: nothing is changed.
#include <cstdio>
#include <string>

#include "cli.hpp"
#include "common/language_table.h"
#include "plat/automation.hpp"
#include "plat/commctrl.h"
#include "plat/registry.h"
#include "plat/user.h"

namespace trvctl {
namespace {

namespace au = plat::automation;

// The user settings key and value the look is written to for the time of the sheet.
#define USER_SETTINGS_KEY u"SOFTWARE\\Velmor"
#define LOOK_VALUE u"UITYPE"
#define ENGLISH_ID 0x0809

// The language id of a library code: the first id of the table that gives it.
bool LanguageIdOf(const std::string& code, LANGID* id) {
    const std::u16string wide = Wide(code);
    // "eng" is answered before the table is searched.
    if (wide == u"eng") {
        *id = ENGLISH_ID;
        return true;
    }
    // The first entry with this code wins; a code in no entry makes the caller reject --lang.
    for (int i = 0; i < LanguageTableCount; ++i)
        if (wide == LanguageTable[i].Code) {
            *id = LanguageTable[i].Id;
            return true;
        }
    return false;
}

// The user's look for the time of the command, put back as it was afterwards.
class LookSetting {
public:
    explicit LookSetting(const char16_t* look) {
        // With no look asked, key_ stays null and the destructor changes nothing.
        if (!look) return;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, USER_SETTINGS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key_, nullptr) != ERROR_SUCCESS) {
            key_ = nullptr;
            return;
        }
        // One character less than the buffer is asked for, so the zeroed last character still ends
        // the saved text.
        DWORD type = 0, size = sizeof(saved_) - sizeof(WCHAR);
        had_ = RegQueryValueExW(key_, LOOK_VALUE, nullptr, &type, reinterpret_cast<LPBYTE>(saved_),
                                &size) == ERROR_SUCCESS &&
               type == REG_SZ;
        savedBytes_ = size;
        // The size includes the terminator: "1" is written as 4 bytes.
        Set(look, DWORD((std::char_traits<char16_t>::length(look) + 1) * sizeof(char16_t)));
    }
    ~LookSetting() {
        if (!key_) return;
        // Only a REG_SZ value read whole is put back; otherwise the value this object wrote is
        // deleted.
        if (had_) Set(saved_, savedBytes_);
        else RegDeleteValueW(key_, LOOK_VALUE);
        RegCloseKey(key_);
    }
    // Copies are deleted so the setting is restored once, by one destructor.
    LookSetting(const LookSetting&) = delete;
    LookSetting& operator=(const LookSetting&) = delete;

private:
    void Set(const char16_t* text, DWORD bytes) {
        RegSetValueExW(key_, LOOK_VALUE, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
    }
    HKEY key_ = nullptr;
    bool had_ = false;
    char16_t saved_[64] = {};
    DWORD savedBytes_ = 0;
};

} // namespace

int RunSheet(Args& args) {
    const auto page = args.Option("--page"), look = args.Option("--look"), lang = args.Option("--lang"),
               dpi = args.Option("--dpi"), png = args.Option("--png");
    // Option errors are checked before Finish, which would otherwise report the options' words as
    // its own failure.
    if (!args.error.empty()) return BadArgs(args.error);
    if (int rc = args.Finish()) return rc;
    const auto& words = args.Words();
    if (words.size() != 2 || (words[1] != "document" && words[1] != "printer"))
        return BadArgs("sheet takes PRINTER document|printer");
    if (!png || png->empty()) return BadArgs("sheet needs --png FILE");
    int pageIndex = 0;
    if (page) {
        char* end = nullptr;
        const long value = std::strtol(page->c_str(), &end, 10);
        // strtol must use the whole text: "3x" and "" are refused, and so is a page outside 0 to
        // 15.
        if (page->empty() || *end || value < 0 || value > 15) return BadArgs("--page: a page number 0 to 15");
        pageIndex = int(value);
    }
    const char16_t* lookText = nullptr;
    if (look) {
        if (*look == "classic") lookText = u"1";
        else if (*look == "modern") lookText = u"0";
        else return BadArgs("--look: classic or modern");
    }
    LANGID language = 0;
    if (lang && !LanguageIdOf(*lang, &language)) return BadArgs("--lang: unknown language code " + *lang);
    int screenDpi = 0;
    if (dpi) {
        if (*dpi != "96" && *dpi != "120" && *dpi != "144") return BadArgs("--dpi: 96, 120 or 144");
        // Only the three listed texts get here, so stoi cannot throw.
        screenDpi = std::stoi(*dpi);
    }

    int width = 0, height = 0, currentDpi = 0;
    // The current screen is read first so its resolution can be put back after the sheet.
    TrvGetScreen(&width, &height, &currentDpi);
    if (screenDpi) TrvSetScreen(width, height, screenDpi);
    if (language) TrvSetLocale(language, language);
    // The look is written before the sheet is opened, so the sheet reads it; the destructor
    // restores it when RunSheet returns.
    LookSetting lookSetting(lookText);

    // As an application opens it: an administrator's printer sheet may change the printer.
    std::u16string printer = Wide(words[0]);
    HANDLE handle = nullptr;
    if (!OpenWithUsersRights(printer, &handle)) return Failed("cannot open printer " + words[0], GetLastError());

    std::string problem = "the sheet could not be shown";
    bool written = false;
    // The handler is set before the properties call below, which blocks until the sheet ends; it
    // calls End on both branches so that call returns.
    au::OnDialog(au::Match::Kind(au::DialogKind::PropertySheet), [&](au::Dialog& sheet, const au::DialogEvent&) {
        const LRESULT pages = SendMessageW(
            reinterpret_cast<HWND>(sheet.Send(PSM_GETTABCONTROL)), TCM_GETITEMCOUNT, 0, 0);
        // Page 0 is the page the sheet opens on, so only a later page is selected; the page count
        // is used only in the message.
        if (pageIndex > 0 && !sheet.Send(PSM_SETCURSEL, WPARAM(pageIndex), 0)) {
            problem = "the sheet has no page " + std::to_string(pageIndex) + " (it has " +
                      std::to_string(pages) + ")";
        } else {
            sheet.Pump();
            written = sheet.SavePng(*png);
            if (!written) problem = "cannot write " + *png;
        }
        sheet.End(IDCANCEL);
    });
    if (words[1] == "document") {
        std::vector<BYTE> record(8192);
        // DM_IN_PROMPT shows the sheet; the record it returns into the 8192-byte buffer is not
        // used.
        DocumentPropertiesW(nullptr, handle, printer.data(), reinterpret_cast<DEVMODEW*>(record.data()),
                            nullptr, DM_IN_PROMPT | DM_OUT_BUFFER);
    } else {
        PrinterPropertiesW(nullptr, handle);
    }
    ClosePrinter(handle);
    // The handler is cleared so no later dialog is caught by it.
    au::Reset();
    if (screenDpi) TrvSetScreen(width, height, currentDpi);
    // If the sheet never appeared, written stays false and the first problem text is reported.
    if (!written) return Failed(problem);
    std::printf("%s\n", png->c_str());
    return kOk;
}

} // namespace trvctl
