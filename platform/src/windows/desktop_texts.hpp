// The texts the window system itself puts on its dialogs (the buttons of property sheets and
// message boxes, the file dialogs, the colour-adjustment dialog), in the user's language as a
// desktop of that language gives them. The user's language is the language of the thread locale
// (TrvSetLocale); a language of none of the sixteen the driver package speaks gets the English
// texts.
#pragma once

#include <string>
#include <string_view>

#include "plat/types.h"

namespace plat::win {

enum class DesktopText {
    Ok,
    Cancel,
    Apply,
    Help,
    Close,
    Yes,
    No,
    Abort,
    Retry,
    Ignore,
    TryAgain,
    Continue,
    ErrorCaption,     // a message box without a caption of its own
    PropertiesTitle,  // a property sheet's title: "%s" is its caption
    OpenTitle,        // the file dialogs' titles
    SaveAsTitle,
    OpenButton,
    SaveButton,
    LookIn,           // the file dialogs' labels
    FileName,
    FilesOfType,
    OpenReadOnly,
    AllFiles,         // the filter of a file dialog given none
    PathMissing,      // the file dialogs' warnings: "%s" is the path or file name
    FileNotFound,
    CreateFile,
    ReplaceFile,
    ColourAdjustTitle, // the halftone colour-adjustment dialog (htui.h): its title
    Contrast,          // its slider captions, in the order of its sliders
    Brightness,
    Colourfulness,
    RedGreenTint,
    RedGamma,
    GreenGamma,
    BlueGamma,
    ReferenceBlack,
    ReferenceWhite,
    Illuminant,        // the label of its illuminant list, then the list's nine entries
    IlluminantDevice,
    IlluminantTungsten,
    IlluminantNoonSunlight,
    IlluminantNtscDaylight,
    IlluminantNormalPrint,
    IlluminantBondPaper,
    IlluminantStandardDaylight,
    IlluminantNorthernDaylight,
    IlluminantCoolWhite,
    Negative,          // its check boxes and its button
    LogFilter,
    DefaultButton,
    Count
};

// The text in the user's language.
const char16_t* DesktopString(DesktopText text);
// The text with its "%s" replaced by argument.
std::u16string DesktopFormat(DesktopText text, std::u16string_view argument);

// Pixels of a text in a dialog font of the face and point size, its "&" marks left out,
// converted to that font's horizontal dialog units (rounded up).
SHORT TextDialogUnits(std::u16string_view text, int points, const std::u16string& face);

} // namespace plat::win
