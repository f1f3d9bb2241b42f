// Driver help: the topic of a page or dialog in the help file of the printer's model line, kept in
// the driver directory, or the line's folder of the maker's web help when the file cannot be shown.
#pragma once

#include "common/card_devmode.h"
#include "plat/user.h"

// Where the web help folders live when no setting names another base: HKLM "SOFTWARE\Velmor"
// "WebHelpBase" (REG_SZ, an http or https address of at most 259 characters).
#define WEB_HELP_BASE_DEFAULT u"https://support.velmor.example/driver-help/"

// Shows the topic (a file name inside the help file) of the model line's help file.
void ShowDriverHelp(HWND window, const PrivateSettings* settings, LPCWSTR topic);
// The model line's help file ("GCXeng.chm") and web folder ("GCXengWeb/") for the record's family
// and model, into buffers of at least 16 characters.
void HelpFileNames(const PrivateSettings* settings, LPWSTR helpFile, LPWSTR webFolder);
