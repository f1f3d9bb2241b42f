// The card front and back pages in both looks, split by job: the page procedures with their
// commands (card_page.cpp) and showing, reading back and enabling the controls (card_page_controls.cpp).
// The Printer page of models 22 and 41 runs the enabling rules too, for the card page models.
#pragma once

#include "src/ui_context.h"
#include "plat/user.h"

// Controls of the card pages.
#define CARD_FORMAT_GROUP 10580
#define CARD_BLACK_OPTIONS 10610
#define CARD_PRINT_OVERCOAT 10630
#define CARD_OVERCOAT_OPTIONS 10640
#define CARD_WATERMARK 10655
#define CARD_PATCH 10660
#define CARD_SIDE_LABEL 10662
#define CARD_SARNET_WATERMARK 10669
#define CARD_SECURITY_OPTIONS 10680
#define CARD_ROTATE 10720
#define CARD_ROTATION_GROUP 10020
#define CARD_OVERCOAT_GROUP 11080
#define CARD_SECURITY_GROUP 11081
#define CARD_RESIN_LABEL 11300
#define CARD_SIDE_SELECTOR 22027

// Which card page a window is (kept with the window from its creation): side 0 front, 1 back;
// the modern or the classic look. IsCardPage is FALSE for any other window (the Printer page).
struct CardPageKind {
    BOOL IsCardPage;
    int Side;
    BOOL Modern;
};
void SetCardPageKind(HWND page, int side, BOOL modern);
CardPageKind CardPageKindOf(HWND page);
void ForgetCardPageKind(HWND page);

// The side whose settings the page edits now: its own, or on the front page of models 22 and 41
// the one the side selector chooses.
int EditedCardSide(const DriverUiContext* context, const CardPageKind& kind);
CardSidePageModel* CardSideModel(DriverUiContext* context, int side);

// The page model into the controls (creation and activation), then the enabling rules.
void ShowCardPage(HWND page, DriverUiContext* context);
// The controls back into the page model (when the page is left and when it is destroyed).
void ReadCardPageControls(HWND page, DriverUiContext* context);
// The page's pictures from its model.
void ShowColourFormatPicture(HWND page, DriverUiContext* context);
void ShowRotationPicture(HWND page, DriverUiContext* context);
void ShowSecurityPicture(HWND page, DriverUiContext* context);

// Declared with the page procedures: UpdateCardSideControls(context, record, page), the enabling
// rules of a card page, the film rules on both card page models and, on models 22 and 41, the
// side selector and the card type's rules.
