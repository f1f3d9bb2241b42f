// The sample pictures of the second family's colour-adjustment panel: two built-in cards and the
// user's own pictures, which the printer keeps in printer data ("CANoCustomImages" counts them,
// "CACustomImages" lists name and full path of each, every item separated by ",").
#pragma once

#include "src/ui_context.h"
#include "plat/user.h"

// Bitmap library pictures of the two built-in samples.
#define PREVIEW_SAMPLE_HOSPITAL 11147
#define PREVIEW_SAMPLE_AIRPORT 11146
#define PREVIEW_LIST_ID 22022

// Rebuilds the sample list of the tab from the printer's data and gives the preview window the
// sample of the model's preview picture. With add set, the picture (file name without folder and
// full path) is first appended to the printer's list; a picture that the list cannot hold (more
// than 1023 characters in all, or a name or path with the separator "," in it) is not added.
void LoadPreviewImageList(DriverUiContext* context, HWND tab, HWND preview, LPCWSTR newName,
                          LPCWSTR newPath, BOOL add);
// Lets the user choose a bitmap file and adds it with LoadPreviewImageList. TRUE when a file was
// chosen.
BOOL BrowseCustomPreviewImage(DriverUiContext* context, HWND tab, HWND preview);
