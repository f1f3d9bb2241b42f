// Texts that need more room than their controls give them (combo entries and model names put in
// at run time, the language libraries' texts where a screen class rounds the dialog units against
// them, the modern look's bold labels): such a control takes the free room beside it.
#pragma once

#include "plat/gdi.h"
#include "plat/user.h"

// Pixels a check or radio box keeps before its text.
int CheckBoxTextInset(void);
// The page's room in the control's row that the control may take: up to its neighbours, the
// frame that holds it and the page's edges (page coordinates; never less than the control).
RECT FreeRoomBeside(HWND page, HWND control);
// Widens the control (a label, check or radio box or combo box to its right, a push button on
// both sides) as far as its text in the font needs and the free room allows. TRUE when the text
// fits now.
BOOL FitControlText(HWND page, HWND control, HFONT font);
// FitControlText on every shown control of the page, with its own font.
void FitPageTexts(HWND page);
