// Whether a language library's dialog templates fit their texts: each control's text measured
// with the dialog's font against the room the control gives it, every control inside its dialog,
// no two controls overlapping where the English templates keep them apart (nor a control
// leaving the frame that holds it in English), and at most four dialogs of another size than
// the English ones. A control the template hides (a position anchor of a picture the page
// draws, or a control the page keeps hidden) is neither measured nor in anyone's way.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "dialog_font.hpp"
#include "plat/resource.h"

namespace compose {

// A library's templates by name ("21040", "IDB_REWRITABLEDEFINEAREA_NG").
using Templates = std::map<std::string, plat::DialogTemplateData>;

// Room the window system leaves for a control's text, in pixels at 96 dpi.
constexpr int kPushButtonEdge = 2; // the raised frame, each side
constexpr int kCheckMark = 16;     // check or radio box and the gap before the text
constexpr int kTolerance = 1;      // a pixel of rounding

// The dialogs that may differ in size from the English ones.
constexpr int kMaxResizedDialogs = 4;

struct FitProblem {
    std::string dialog; // template name
    std::string what;   // "control 10536", "control -1#2", "dialog"
    std::string message;
};

// Appends the problems of one library. reference: the English templates (nullptr: no overlap
// or size comparison). False with a message when a template's font cannot be realised.
bool CheckTemplates(const Templates& library, const Templates* reference, FontCache* fonts,
                    std::vector<FitProblem>* problems, std::string* error);

// How many lines a text takes when the window system breaks it into lines no wider than
// width (explicit line breaks kept; breaks at blanks and around East Asian wide characters),
// and the widest piece that cannot be broken.
int WrappedLines(DialogFont* font, const std::u32string& text, int width, int* widestPiece);

// The text a control shows: the access-key marks removed ("&&" is one "&").
std::u32string ShownText(const std::u16string& title, bool prefix);

} // namespace compose
