// What the suites of the settings pages (advanced and image, encoding, laminating, save and
// restore, the status dialogs) share: a page chosen by its tab title, file dialogs and message
// boxes answered as a user answers them, the monitor flags of a printer, and records with chosen
// values handed to the sheet as an application hands them.
#pragma once

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "plat/commdlg.h"
#include "sheet_fixture.h"

namespace sheettest {

// Chooses the page whose tab reads title (the classic look's tab row).
inline bool SelectPage(const au::Dialog& d, const std::u16string& title) {
    HWND tab = d.Item(IDC_PROPSHEET_TABCONTROL);
    const int count = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        WCHAR text[64] = {};
        TCITEMW item{TCIF_TEXT, 0, 0, text, 64, 0, 0};
        SendMessageW(tab, TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        if (title == text) return d.SelectTab(i);
    }
    return false;
}

// The next file dialog chooses path (or is cancelled when path is empty); its caption and the
// text of its file type list are kept.
struct FileDialogSeen {
    std::u16string caption;
    std::u16string filter;
    bool opened = false;
};
inline void AnswerNextFileDialog(const std::string& path, FileDialogSeen* seen = nullptr) {
    au::OnDialog(au::Match::Kind(au::DialogKind::FileDialog),
                 [path, seen](au::Dialog& d, const au::DialogEvent& e) {
                     if (seen) {
                         seen->opened = true;
                         seen->caption = e.caption;
                         WCHAR text[128] = {};
                         d.SendItem(cmb1, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
                         seen->filter = text;
                     }
                     if (path.empty()) {
                         d.Click(IDCANCEL);
                         return;
                     }
                     d.SetText(edt1, std::u16string(path.begin(), path.end()));
                     d.Click(IDOK);
                 });
}

// Message boxes answered with answer, their texts collected.
struct MessageBoxes {
    std::vector<std::u16string> texts;
    std::vector<std::u16string> captions;
    std::vector<HWND> owners;
    int id = 0;
    void Answer(INT_PTR answer, int times = 0) {
        id = au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox),
                          [this, answer](au::Dialog& d, const au::DialogEvent& e) {
                              texts.push_back(e.text);
                              captions.push_back(e.caption);
                              owners.push_back(e.owner);
                              d.End(answer);
                          },
                          times);
    }
};

inline std::vector<BYTE> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
inline void PutFile(const std::string& path, const std::vector<BYTE>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
}
template <class T> T At(const std::vector<BYTE>& bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}
template <class T> void Put(std::vector<BYTE>& bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// The printer's record as an application gets it without a sheet (DM_OUT_BUFFER alone).
inline std::vector<BYTE> RecordWithoutSheet(const std::u16string& printer) {
    std::vector<BYTE> out(CARD_DM_BUFFER_SIZE, 0);
    HANDLE handle = MachineRoot::Open(printer, PRINTER_ALL_ACCESS);
    std::u16string name = printer;
    DocumentPropertiesW(nullptr, handle, name.data(), reinterpret_cast<DEVMODEW*>(out.data()),
                        nullptr, DM_OUT_BUFFER);
    if (handle) ClosePrinter(handle);
    return out;
}

// A printer's DWORD printer data, or missing.
inline bool PrinterDword(const std::u16string& printer, const char16_t* value, DWORD* out) {
    HANDLE handle = MachineRoot::Open(printer, PRINTER_ACCESS_USE);
    const bool read = ReadDword(handle, value, out);
    ClosePrinter(handle);
    return read;
}

} // namespace sheettest
