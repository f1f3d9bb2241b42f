// Faults of the rendered sheets that are known and not mended yet: a problem of the fit check
// whose "picture: problem" line matches one of these patterns is reported, not failed. Each
// pattern goes when its fault is mended; the list ends empty.
#pragma once

inline const char* const kKnownSheetProblems[] = {
    // The modern look at 120 and 144 dots per inch: bold labels taller than their controls.
    R"(^modern_[a-z]+_(120|144)-.*needs)",
    // The modern look's longer texts in some languages.
    R"(^modern_[a-z]+_96-.*needs)",
    // The classic look's texts at 120 and 144 dots per inch, and the extended card types.
    R"(^classic_[a-z]+_(96|120|144)-.*needs)",
    // The extended-card controls of the Printer page.
    R"(-x500-document-0\.png: .*(10721|10614|10615))",
    // The navigation labels and the About button of the modern chrome.
    R"(navigation label)",
    R"(sheet button control 5130)",
    // Pictures over pictures and over texts.
    R"(picture 220(84|92) .*(overlaps picture|leaves the page))",
    R"(lies under picture)",
    R"(crosses the frame of)",
    R"(overlaps control)",
};
