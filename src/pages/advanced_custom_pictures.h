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

// What became of a picture to add: added to the printer's list, refused (the list cannot hold it),
// not stored (the printer did not take it: the user may not administer it, or its data cannot be
// written), or no file chosen.
enum class AddedPicture { Added, Refused, NotStored, Cancelled };

// Rebuilds the sample list of the tab from the printer's data (which any user may read) and gives
// the preview window the sample of the model's preview picture; the last entry "Custom", which
// adds a picture, is offered to users who may administer the printer only. With add set, the
// picture (file name without folder and full path) is first appended to the printer's list; a
// picture that the list cannot hold (more than 1023 characters in all, or a name or path with the
// separator "," in it) is refused. What became of the picture (Refused without add); NotStored
// with the reason in the last error.
AddedPicture LoadPreviewImageList(DriverUiContext* context, HWND tab, HWND preview, LPCWSTR newName,
                                  LPCWSTR newPath, BOOL add);
// Lets the user choose a bitmap file and adds it with LoadPreviewImageList.
AddedPicture BrowseCustomPreviewImage(DriverUiContext* context, HWND tab, HWND preview);
