// Resource and control ids of the status utility (dialogs, menu, icon, pictures, texts). Shared by
// the resource script and the code.
#pragma once

// Dialogs: the hidden main dialog and the alert's content.
#define IDD_STATUS_DIALOG 102
#define IDD_DISPLAY_DIALOG 103

// The tray menu and its commands. Only the exit command acts.
#define IDR_TRAY_MENU 129
#define ID_TRAY_OPEN 32771
#define ID_TRAY_ITEM1 32773
#define ID_TRAY_ITEM2 32774
#define ID_TRAY_ITEM3 32775
#define ID_TRAY_ITEM4 32776
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665

// The program's icon (tray, dialog).
#define IDI_STATUS 133

// Controls of the alert's content.
#define IDC_MESSAGE_TEXT 1002
#define IDC_PRINTER_NAME 1004
#define IDC_PRINTER_PICTURE 1005
#define IDC_PORT_NAME 1006
#define IDC_MESSAGE_LABEL 1007
#define IDC_INSTALL_BUTTON 1008
#define IDC_ANSWER1_BUTTON 1009
#define IDC_ANSWER2_BUTTON 1010

// The printer pictures are bitmaps whose ids are the status model codes (138 to 193); the
// picture shown before the printer is known, and that of a printer no model carries (an id no
// code takes).
#define IDB_FIRST_PICTURE 138
#define IDB_UNKNOWN_PRINTER 139

// Texts (the language library's numbers; the program holds its own English copies). 61037, 63002
// and 63003 are the program's own: no language library has them yet, so they show in English.
#define IDS_STATUS_LABEL 61000
#define IDS_ALERT_CAPTION 61010
#define IDS_TRAY_TIP 61020
#define IDS_POOLING_REFUSED 61030
#define IDS_POOLING_CAPTION 61031
#define IDS_RETRY 61032
#define IDS_CLEAN_NOW 61033
#define IDS_CLEAN_LATER 61034
#define IDS_OK 61035
#define IDS_CANCEL 61036
#define IDS_ANSWER_NOT_STORED 61037
#define IDS_PRINTER_READY 62009
#define IDS_MAIN_MESSAGE_BASE 62050
#define IDS_NEW_FIRMWARE 63000
#define IDS_INSTALL 63001
#define IDS_FIRMWARE_NOT_SENT 63002
#define IDS_FIRMWARE_REFUSED 63003
#define IDS_SARNET_GENERAL_ERROR 64400
