// The alert's content (dialog 103): the printer's picture, name and port, the message text and up
// to two answer buttons, refreshed from the status record every 400 ms; or, after the daily
// firmware check found newer firmware, the offer to install it.
#pragma once

#include "plat/user.h"
#include "status/alert/desktop_alert.h"
#include "status/firmware/firmware_list.h"
#include "status/model/status_decode.h"

class CDisplayDlg : public AlertContent {
public:
    CDisplayDlg() = default;
    ~CDisplayDlg() override;
    CDisplayDlg(const CDisplayDlg&) = delete;
    CDisplayDlg& operator=(const CDisplayDlg&) = delete;

    // The modeless child dialog of the template inside parent; NULL when it cannot be made.
    HWND Create(HWND parent, HINSTANCE instance, UINT templateId) override;
    HWND Window() const { return Hwnd; }

    // One pass over the status record: the first when the alert opens, then one per refresh.
    void UpdateStatus(BOOL firstPass);
    // The daily check (firmware_check.h); on success the downloaded file's path is kept.
    BOOL CheckFirmware(LPCWSTR printerName, SHORT statusModelCode);
    void OnBnClickedRetry();
    void OnBnClickedCancel();
    void OnBnClickedInstall();

    // TRUE once this run decided to end (the alert then never shows).
    BOOL Ending() const override { return EndRequested; }

    // While a message box of the content is up (or the ready pause runs its messages), the
    // content's code is still on the stack: the alert must not close under it. A close asked for
    // meanwhile is kept and carried out once the last box has returned.
    BOOL Held() const override { return HoldDepth > 0; }
    void DeferClose() override { CloseDeferred = TRUE; }

    // Shows a decoded message: its text, and the answer buttons of its row with their captions,
    // each button as wide as its caption needs.
    void ShowMessage(const AlertMessage& message);

    SHORT StatusModelCode = 0;
    SHORT PictureId = 0; // the bitmap of the printer's picture, 0 for none
    BOOL FirmwareFlag = FALSE;
    WCHAR FirmwarePath[MAX_PATH] = {};
    FirmwareOffer Offer = {}; // what the list offered for the downloaded file

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnInitDialog();
    void PlaceAnswerButtons();
    void RepaintRightHalf();
    // No refresh from now on: the alert is ending.
    void StopRefresh();
    void SendAnswer(DWORD answer);
    // Removes the tray icon and closes the alert: the utility ends.
    void EndUtility();
    void Hold() { ++HoldDepth; }
    void Release();

    HWND Hwnd = nullptr;
    BOOL EndRequested = FALSE;
    LONG HoldDepth = 0;
    BOOL CloseDeferred = FALSE;
    HINSTANCE Instance = nullptr;
    HFONT LabelFont = nullptr;
    HBITMAP Picture = nullptr;
    // The answer row as the template lays it out (client pixels): its right edge, the gap between
    // the two buttons and each button's width, the least a caption gets.
    LONG AnswerRight = 0, AnswerGap = 0, AnswerWidth[2] = {};
};
