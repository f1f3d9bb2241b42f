// The split of a document that holds several cards into one spool job per card. The document
// events drive it: the settings record of the device context is kept when the context is made;
// at the end of each page the document's page count and name are read from printer data, the
// card jobs are added and the rendering library is told into which card's file the page goes;
// at the end of the document the card files are closed and the jobs released to the spooler.
// One document at a time per process.
#pragma once

#include "common/card_devmode.h"
#include "common/card_output.h"
#include "plat/gdi.h"

// Characters of the document name with its terminating zero.
#define CARD_SPLIT_NAME_CHARS 256
// Documents that announce more pages than this are not split: every card job is made at the first
// page, with a spool job and an open file each.
#define CARD_SPLIT_MOST_PAGES 1000

struct CardSplitState {
    // The settings the rendering library prints the device context's pages with: the defaults of
    // the printer's model with the context's record merged and checked, as the library makes
    // them, so that pages pair up here as they are printed there.
    CardDevmode DcSettings;
    BOOL SplitActive;
    BOOL JobsReady;
    HDC SplitDc;          // the device context whose document is split
    BOOL SplitBothSides;  // its pages pair up into fronts and backs
    WORD OfferedOutput;   // the card file being handed to the rendering library just now
    HANDLE SplitPrinter;
    DWORD PagesInDoc;
    WCHAR JobDocumentName[CARD_SPLIT_NAME_CHARS];
    DWORD JobCount;
    DWORD JobsMade;
    HANDLE* JobFiles;
    DWORD* JobIds;
    BOOL* JobFailed; // the rendering library reported that the card's file did not get it whole
    DWORD CurrentJob;
    DWORD PagesSent;
};

extern CardSplitState CardSplit;

// Keeps the settings of a new device context of the printer: the model's defaults (the printer's
// driver, or the device's name when the printer cannot be read) with the context's record, which
// may be absent, merged into them.
void KeepDcSettings(HANDLE printer, LPCWSTR deviceName, const DEVMODEW* record);
// The device context dc has been made: a split still held for a context of that handle belongs
// to a document that never ended and is dropped; the splits of other contexts go on.
void ResetCardSplit(HDC dc);
// The end of a page on the device context dc of the printer: 1, or 0 when the card jobs cannot be
// made.
int SplitAtEndOfPage(HANDLE printer, HDC dc);
// The document of the device context dc has ended (after the rendering library's own end, which
// writes a front still waiting for its back): the library goes back to the context's own job,
// the card jobs that got pages are released to the spooler and the others deleted.
void FinishCardSplit(HDC dc);
// The document of the device context dc was abandoned: the library goes back to the context's
// own job and the card jobs are deleted.
void CancelCardSplit(HDC dc);
// Exported for the rendering library: whether handle is the card file that the split is handing
// over at this moment (inside its card-output escape). Nothing else is a card file.
DRVEXPORT BOOL CardOutputOffered(WORD handle);
// Exported for the rendering library: the card whose file is handle did not get its job whole (a
// page failed, a write into the file failed). Its job is deleted at the document's end instead of
// being released. Any other handle is no card file and changes nothing.
DRVEXPORT void CardOutputFailed(WORD handle);
// Adds JobCount card jobs with their files, named and counted for one- or two-sided cards. 1, or
// 0 at the first failure; the jobs added so far stay in the tables (JobsMade of them).
BOOL AddCardJobs(BOOL bothSides);
