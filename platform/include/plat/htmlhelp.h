// HTML Help as the help module serves it ("hhctrl.ocx", the function numbered 15). Headless: a
// topic of a help file that exists is "shown" as a top-level help window, and every call is
// recorded for the automation (plat/automation.hpp). Our own declarations.
#pragma once

#include "user.h"

#define HH_DISPLAY_TOPIC 0x0000
#define HH_CLOSE_ALL 0x0012

// The number under which the help module exports HtmlHelpW.
#define HTMLHELP_ORDINAL 15

// HH_DISPLAY_TOPIC: data is the topic inside the file (wide text, may be null); answers the help
// window, or null when the file does not exist. HH_CLOSE_ALL closes the help windows (null).
// Other commands: null.
PLATAPI HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);
typedef HWND (*PFNHTMLHELPW)(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);
