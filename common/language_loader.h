// The loader of the language library (trvm<code>.dll in the driver directory) and its texts:
// which language the user wants, loading its library with a fall-back to English, texts by
// number, and putting texts on dialogs (a control's text is the string whose number equals the
// control's id).
//
// The user-interface library links trvcommon_language; the rendering library links
// trvcommon_language_render, whose LoadLanguageLibrary leaves the record's units and the
// navigation offset alone. Each deliverable has its own copy of the process-wide state below.
#pragma once

#include "common/card_devmode.h"
#include "plat/types.h"

// Characters of the shared text buffer (texts of at most 999 characters) and of a control text.
#define LANGUAGE_TEXT_BUFFER_CHARS 1000
#define LANGUAGE_CONTROL_TEXT_CHARS 500
// Text of the rotate check box that the Printer page measures.
#define LANGUAGE_ROTATE_LABEL_TEXT 10721
// Horizontal offset of the modern navigation captions when the language sets none.
#define NAVIGATION_TEXT_OFFSET_DEFAULT 100

// Process-wide state: the loaded library (or none) and the offset of the navigation captions.
extern HMODULE CurrentLanguageLibrary;
extern SHORT NavigationTextOffset;

// Loads the library of the user's language ("LANGID" under HKCU "SOFTWARE\Velmor\Lang" when it
// is set and not 0, else the thread's locale), falling back to "eng". The record (may be null)
// receives the handle in PrivateSettings.LanguageLibrary and, in the user-interface library,
// the units in PrivateSettings.ImperialUnits. 1 when a library is loaded, else 0. The module path
// is not used: the libraries live in the driver directory.
BOOL LoadLanguageLibrary(LPCWSTR modulePath, CardDevmode* record);
// Frees the current library, then loads again.
BOOL ReloadLanguageLibrary(LPCWSTR modulePath, CardDevmode* record);
// Frees the current library and clears the record's handle; 1, or 0 when the stored handle is an
// error value. Nothing loaded: nothing to do, 1.
BOOL FreeLanguageLibrary(CardDevmode* record);
// The text of string number id in the shared buffer (each call overwrites it), or null when the
// string is missing or no library is loaded.
LPCWSTR LoadText(UINT id);

// Dialog texts. The title becomes text titleId when that is not 0; then every child control
// whose id is a string id takes that string.
BOOL LocalizeDialog(HWND window, UINT titleId);
BOOL CALLBACK LocalizeControlProc(HWND child, LPARAM unused);
// Width in pixels of text 10721 in the window's font, 0 when the text is missing.
int MeasureRotateLabel(HWND window);
// 1, 2, 3 or 4 when the user's country code is 33, 39, 49 or 34; else 0.
int GetCountryLanguage(void);
