#include "status/dialogs/display_dialog.h"

#include <algorithm>
#include <cstring>

#include "common/control_text_width.h"
#include "plat/gdi.h"
#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "status/dialogs/status_program.h"
#include "status/firmware/firmware_check.h"
#include "status/firmware/firmware_install.h"
#include "status/model/message_localiser.h"
#include "status/model/resource_ids.h"
#include "status/model/status_key.h"
#include "status/model/status_model.h"

namespace {

void SetText(HWND dialog, int id, UINT textId) {
    std::u16string text = LocalText(textId);
    SetDlgItemTextW(dialog, id, text.c_str());
}

// Room on each side of an answer's caption, and the margin the row keeps from the alert's left
// edge, in dialog units.
constexpr LONG ANSWER_CAPTION_MARGIN = 4;
constexpr LONG ANSWER_ROW_MARGIN = 4;

RECT ChildRect(HWND dialog, HWND child) {
    RECT rect = {};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

} // namespace

CDisplayDlg::~CDisplayDlg() {
    if (Hwnd && IsWindow(Hwnd)) DestroyWindow(Hwnd);
    if (LabelFont) DeleteObject(LabelFont);
    if (Picture) DeleteObject(Picture);
}

HWND CDisplayDlg::Create(HWND parent, HINSTANCE instance, UINT templateId) {
    Instance = instance;
    return CreateDialogParamW(instance, MAKEINTRESOURCEW(templateId), parent, &CDisplayDlg::DialogProc,
                              reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CDisplayDlg::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CDisplayDlg*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        self->Hwnd = dialog;
        return self->OnInitDialog();
    }
    auto* self = reinterpret_cast<CDisplayDlg*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!self) return FALSE;
    switch (message) {
    case WM_TIMER:
        // A box of the content's own is up: the refresh waits for it.
        if (!self->Held()) self->UpdateStatus(FALSE);
        return FALSE;
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED) return FALSE;
        switch (LOWORD(wParam)) {
        case IDC_INSTALL_BUTTON: self->OnBnClickedInstall(); return TRUE;
        case IDC_ANSWER1_BUTTON: self->OnBnClickedRetry(); return TRUE;
        case IDC_ANSWER2_BUTTON: self->OnBnClickedCancel(); return TRUE;
        default: return FALSE;
        }
    case WM_DESTROY:
        if (StatusProgram.TimerId) KillTimer(dialog, StatusProgram.TimerId);
        StatusProgram.TimerId = 0;
        return FALSE;
    case WM_NCDESTROY:
        SetWindowLongPtrW(dialog, DWLP_USER, 0);
        self->Hwnd = nullptr;
        return FALSE;
    default: return FALSE;
    }
}

BOOL CDisplayDlg::OnInitDialog() {
    // The labels in a bold form of the dialog's font, the port in the plain interface font.
    LOGFONTW font = {};
    HGDIOBJ dialogFont = reinterpret_cast<HGDIOBJ>(SendMessageW(Hwnd, WM_GETFONT, 0, 0));
    if (!dialogFont || !GetObjectW(dialogFont, sizeof(font), &font))
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    font.lfWeight = FW_BOLD;
    LabelFont = CreateFontIndirectW(&font);
    SendDlgItemMessageW(Hwnd, IDC_MESSAGE_LABEL, WM_SETFONT, reinterpret_cast<WPARAM>(LabelFont), TRUE);
    SendDlgItemMessageW(Hwnd, IDC_PRINTER_NAME, WM_SETFONT, reinterpret_cast<WPARAM>(LabelFont), TRUE);
    SendDlgItemMessageW(Hwnd, IDC_PORT_NAME, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    SetText(Hwnd, IDC_MESSAGE_LABEL, IDS_STATUS_LABEL);
    const RECT first = ChildRect(Hwnd, GetDlgItem(Hwnd, IDC_ANSWER1_BUTTON));
    const RECT second = ChildRect(Hwnd, GetDlgItem(Hwnd, IDC_ANSWER2_BUTTON));
    AnswerRight = second.right;
    AnswerGap = second.left - first.right;
    AnswerWidth[0] = first.right - first.left;
    AnswerWidth[1] = second.right - second.left;
    ShowWindow(GetDlgItem(Hwnd, IDC_PRINTER_NAME), SW_SHOW);
    ShowWindow(GetDlgItem(Hwnd, IDC_PORT_NAME), SW_SHOW);
    FirmwareFlag = FALSE;

    UpdateStatus(TRUE);

    // The printer's picture; a code without one shows none.
    Picture = PictureId ? static_cast<HBITMAP>(LoadImageW(Instance, MAKEINTRESOURCEW(PictureId), IMAGE_BITMAP, 0, 0, 0))
                        : nullptr;
    HBITMAP old = reinterpret_cast<HBITMAP>(SendDlgItemMessageW(Hwnd, IDC_PRINTER_PICTURE, STM_SETIMAGE, IMAGE_BITMAP,
                                                                reinterpret_cast<LPARAM>(Picture)));
    if (old && old != Picture) DeleteObject(old);
    StatusProgram.TimerId = SetTimer(Hwnd, STATUS_REFRESH_TIMER, STATUS_REFRESH_MS, nullptr);
    return TRUE;
}

void CDisplayDlg::UpdateStatus(BOOL firstPass) {
    CHAR descriptor[STATUS_DESCRIPTOR_BYTES + 1] = {};
    WCHAR printer[STATUS_KEY_TEXT_CHARS + 1] = {}, driver[STATUS_KEY_TEXT_CHARS + 1] = {};
    WCHAR port[STATUS_KEY_TEXT_CHARS + 1] = {};
    DWORD statusCode = 0;
    LPCWSTR commandLinePrinter = StatusProgram.PrinterName;

    if (HKEY key = OpenStatusKey()) {
        ReadStatusText(key, u"Driver", driver);
        ReadStatusText(key, u"Printer", printer);
        if (!SamePrinterName(printer, commandLinePrinter)) {
            // The record speaks of another printer: what this alert shows (or would show) is no
            // longer the record's, so the alert ends, and the other printer's own alert can show
            // (one utility runs at a time). A firmware offer is the user's to answer: it stays.
            RegCloseKey(key);
            if (firstPass || !FirmwareFlag) {
                StopRefresh();
                EndUtility();
            }
            return;
        }
        DWORD firmwareCheck = ReadStatusDword(key, u"FWCheck");
        ReadStatusDescriptor(key, descriptor);
        if (firstPass) {
            std::memcpy(StatusProgram.LastDescriptor, descriptor, sizeof descriptor);
            StatusModelCode = FindStatusModelCode(driver);
            PictureId = FindStatusPicture(driver);
            ReadStatusText(key, u"Port", port);
            if (firmwareCheck) {
                if (CheckFirmware(commandLinePrinter, StatusModelCode)) {
                    FirmwareFlag = TRUE;
                    // Above the message text, which reaches under it.
                    SetWindowPos(GetDlgItem(Hwnd, IDC_INSTALL_BUTTON), HWND_TOP, 0, 0, 0, 0,
                                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
                } else {
                    EndUtility(); // nothing to offer: the utility ends after this pass
                }
            }
        }
        statusCode = ReadStatusDword(key, u"StatusCode");
        ReadStatusDword(key, u"Action"); // read and not used
        RegCloseKey(key);
    }
    if (firstPass) {
        SetDlgItemTextW(Hwnd, IDC_PRINTER_NAME, printer);
        SetDlgItemTextW(Hwnd, IDC_PORT_NAME, port);
    }

    const BOOL sarnet = IsSarnetCode(StatusModelCode);
    if (FirmwareFlag) {
        SetText(Hwnd, IDC_MESSAGE_TEXT, IDS_NEW_FIRMWARE);
        SetText(Hwnd, IDC_INSTALL_BUTTON, IDS_INSTALL);
    } else if (sarnet && (descriptor[0] || statusCode)) {
        ShowMessage(DecodeSarnetMessage(statusCode));
        if (statusCode != StatusProgram.LastSarnetCode) {
            RepaintRightHalf();
            StatusProgram.LastSarnetCode = statusCode;
        }
    } else if (!sarnet && descriptor[0]) {
        ShowMessage(DecodeMainRangeMessage(descriptor));
        if (std::strcmp(descriptor, StatusProgram.LastDescriptor) != 0) {
            RepaintRightHalf();
            std::memcpy(StatusProgram.LastDescriptor, descriptor, sizeof descriptor);
        }
    } else {
        SetText(Hwnd, IDC_MESSAGE_TEXT, IDS_PRINTER_READY);
        if (firstPass) return;
        // The printer is ready again: the ready text stays a moment, then the utility ends.
        RepaintRightHalf();
        StopRefresh();
        Hold();
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                PostQuitMessage(int(m.wParam));
                break;
            }
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        Sleep(STATUS_READY_CLOSE_DELAY_MS);
        EndUtility();
        Release();
    }
}

void CDisplayDlg::ShowMessage(const AlertMessage& message) {
    if (!message.Changes) return;
    SetDlgItemTextW(Hwnd, IDC_MESSAGE_TEXT, message.Text.c_str());
    if (message.Row < 0 || message.Row >= STATUS_BUTTON_ROWS) return;
    const StatusButtonRow& row = StatusButtonRows[message.Row];
    SetText(Hwnd, IDC_ANSWER1_BUTTON, UINT(row.Caption1));
    SetText(Hwnd, IDC_ANSWER2_BUTTON, UINT(row.Caption2));
    PlaceAnswerButtons();
    ShowWindow(GetDlgItem(Hwnd, IDC_ANSWER1_BUTTON), int(row.Show1));
    ShowWindow(GetDlgItem(Hwnd, IDC_ANSWER2_BUTTON), int(row.Show2));
}

// The answers are what the printer is told, so each caption shows whole: a button is as wide as
// its caption needs (at least as wide as the template makes it), the row keeps its right edge and
// the gap between the buttons, and grows to the left below the printer's name and port. Where
// even that is too narrow, the two buttons share the row's room.
void CDisplayDlg::PlaceAnswerButtons() {
    HWND buttons[2] = {GetDlgItem(Hwnd, IDC_ANSWER1_BUTTON), GetDlgItem(Hwnd, IDC_ANSWER2_BUTTON)};
    RECT units = {ANSWER_CAPTION_MARGIN, 0, ANSWER_ROW_MARGIN, 0}; // to pixels of this screen
    MapDialogRect(Hwnd, &units);
    const LONG captionMargin = units.left, rowLeft = units.right;
    LONG width[2];
    for (int i = 0; i < 2; ++i) width[i] = std::max(AnswerWidth[i], ControlTextWidth(buttons[i]) + 2 * captionMargin);
    const LONG room = AnswerRight - rowLeft - AnswerGap;
    if (width[0] + width[1] > room) {
        width[0] = room / 2;
        width[1] = room - width[0];
    }
    LONG right = AnswerRight;
    for (int i = 1; i >= 0; --i) {
        const RECT at = ChildRect(Hwnd, buttons[i]);
        SetWindowPos(buttons[i], nullptr, right - width[i], at.top, width[i], at.bottom - at.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        right -= width[i] + AnswerGap;
    }
}

void CDisplayDlg::StopRefresh() {
    if (StatusProgram.TimerId) KillTimer(Hwnd, StatusProgram.TimerId);
    StatusProgram.TimerId = 0;
}

void CDisplayDlg::RepaintRightHalf() {
    RECT client;
    GetClientRect(Hwnd, &client);
    client.left = client.right / 2;
    InvalidateRect(Hwnd, &client, TRUE);
    UpdateWindow(Hwnd);
    ++StatusProgram.RightHalfRepaints;
}

BOOL CDisplayDlg::CheckFirmware(LPCWSTR printerName, SHORT statusModelCode) {
    return ::CheckFirmware(printerName, statusModelCode, FirmwarePath, &Offer) ? TRUE : FALSE;
}

void CDisplayDlg::SendAnswer(DWORD answer) {
    WCHAR name[MAX_PATH] = {};
    lstrcpynW(name, StatusProgram.PrinterName, MAX_PATH);
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    HANDLE printer = nullptr;
    BOOL stored = FALSE;
    if (OpenPrinterW(name, &printer, &defaults)) {
        stored = SetPrinterDataW(printer, const_cast<LPWSTR>(SM_ACTION_VALUE), REG_DWORD,
                                 reinterpret_cast<LPBYTE>(&answer), sizeof(answer)) == ERROR_SUCCESS;
        ClosePrinter(printer);
    }
    // Storing the answer needs the right to administer the printer; a user without it must know
    // that the printer never heard the answer.
    if (!stored) {
        std::u16string text = LocalText(IDS_ANSWER_NOT_STORED);
        std::u16string caption = LocalText(IDS_ALERT_CAPTION);
        Hold();
        MessageBoxW(Hwnd, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
        Release();
    }
    EndUtility();
}

void CDisplayDlg::OnBnClickedRetry() { SendAnswer(1); }

void CDisplayDlg::OnBnClickedCancel() { SendAnswer(2); }

void CDisplayDlg::OnBnClickedInstall() {
    // The code found from the printer's driver when the alert opened: a printer's own name may
    // differ from its driver's, and only the driver tells the family.
    // Its messages to the user are boxes of the content's own.
    Hold();
    InstallFirmware(StatusProgram.PrinterName, StatusModelCode, FirmwarePath, &Offer, Hwnd);
    Release();
    EndUtility();
}

void CDisplayDlg::Release() {
    if (--HoldDepth > 0 || !CloseDeferred) return;
    CloseDeferred = FALSE;
    HWND alert = Hwnd ? GetParent(Hwnd) : nullptr;
    if (alert) PostMessageW(alert, WM_CLOSE, 0, 0);
}

void CDisplayDlg::EndUtility() {
    EndRequested = TRUE;
    if (StatusProgram.MainWindow) SendMessageW(StatusProgram.MainWindow, WM_TRAY_REMOVE, 0, 0);
    HWND alert = Hwnd ? GetParent(Hwnd) : nullptr;
    if (alert) PostMessageW(alert, WM_CLOSE, 0, 0);
}
