/* Ids of the window-system tests' resource module (shared by the script and the tests). */
#ifndef TRV_TESTS_WINDOWS_FIXTURE_IDS_H
#define TRV_TESTS_WINDOWS_FIXTURE_IDS_H

#define IDD_CONTROLS 100
#define IDD_PAGE1 101
#define IDD_PAGE2 102

#define IDC_LABEL 1000
#define IDC_EDIT 1001
#define IDC_SPIN 1002
#define IDC_CHECK 1003
#define IDC_RADIO1 1004
#define IDC_RADIO2 1005
#define IDC_RADIO3 1006
#define IDC_COMBO 1007
#define IDC_SLIDER 1008
#define IDC_PROGRESS 1009
#define IDC_GROUP 1010
#define IDC_PICTURE 1011
#define IDC_BLACK 1012

#define IDS_TITLE 200
#define IDS_TIP 201

#define IDM_TRAY 300
#define IDM_OPEN 32771
#define IDM_ITEM1 32773
#define IDM_ITEM2 32774
#define IDM_EXIT 57665

#endif
