// Per-language layout changes of the dialog templates, read from msg<code>/layout.txt.
// The format is described at the top of msgdll/CMakeLists.txt.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "plat/resource.h"

namespace compose {

struct LayoutChange {
    enum Kind { DialogGeometry, ControlGeometry, AddControl } kind = DialogGeometry;
    int line = 0;
    plat::ResName dialog;
    long control = 0;       // control id (-1 for the unnamed statics)
    int occurrence = 1;     // which control of that id, counted from 1
    bool hasPos = false, hasSize = false;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    long like = 0;          // AddControl: the control whose class and styles the new one takes
    long after = 0;         // AddControl: insert after this control (tab order); 0 = at the end
    bool hasAfter = false;
    bool hasText = false;
    std::u16string text;    // the control's text (AddControl: instead of the language's
                            // string), or the dialog's caption
};

// Parses the file; false with "file:line: message" on the first error.
bool ReadLayoutFile(const std::string& path, std::vector<LayoutChange>* out, std::string* error);

// Applies the changes to the dialogs (by name). textOf gives the language's text of an id, or
// nullptr. False with a message when a change names a dialog or control that is not there.
bool ApplyLayout(const std::vector<LayoutChange>& changes,
                 std::vector<std::pair<plat::ResName, plat::DialogTemplateData>>* dialogs,
                 const std::map<UINT, std::u16string>& texts, std::string* error);

} // namespace compose
