// The card-output escape between the job split of the user-interface library and the rendering
// library. The split names the file of the current card job in the escape; the rendering library
// takes a handle only when the split's export confirms that it is the card file the split is
// handing over at that moment, so that no other caller can send job bytes into a handle of its
// choosing.
#pragma once

#include "plat/types.h"

// Input: the low 16 bits of the card file's handle; 0 returns the output to the context's job.
#define DRIVER_ESCAPE_SET_CARD_OUTPUT 0x7FFD0000
// The library that splits documents, its export that confirms a handle, and its export that the
// rendering library tells when a card's job did not reach the card's file whole, so that the split
// does not release that card's job.
#define CARD_SPLIT_MODULE u"TRVUI.dll"
#define CARD_OUTPUT_CHECK_EXPORT "CardOutputOffered"
typedef BOOL (*PFN_CardOutputOffered)(WORD handle);
#define CARD_OUTPUT_FAILED_EXPORT "CardOutputFailed"
typedef void (*PFN_CardOutputFailed)(WORD handle);
