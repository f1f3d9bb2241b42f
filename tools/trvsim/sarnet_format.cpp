/*
 * Maps protocol numbers to text and sizes. SarnetCommandName turns a header's command number into
 * a name for logs, and SarnetItemSize gives the byte length of each data item's reply body.
 */
#include "sarnet_format.h"

namespace trvsim {

// Returns an empty view for any number not listed; SarnetRequest tests for empty and logs the bare
// number instead.
std::string_view SarnetCommandName(uint32_t command) {
    switch (command) {
    case JOB_GET: return "JOB_GET";
    case JOB_CLEAN: return "JOB_CLEAN";
    case JOB_PRINT: return "JOB_PRINT";
    case JOB_RESPONSE: return "JOB_RESPONSE";
    case JOB_TEST_PRINT: return "JOB_TEST_PRINT";
    case JOB_GET_REGISTER: return "JOB_GET_REGISTER";
    case JOB_GET_ERROR_LOG: return "JOB_GET_ERROR_LOG";
    case JOB_FIRMWARE: return "JOB_FIRMWARE";
    case JOB_GET_LUMASEAL_PREVIEWS: return "JOB_GET_LUMASEAL_PREVIEWS";
    case JOB_RESET: return "JOB_RESET";
    default: return "";
    }
}

// These sizes set the length of the zero-filled buffer SarnetItem builds, so every offset it
// writes for an item must stay below the size given here. DAT_PREVIEWS and unknown numbers get 0,
// which makes their item empty.
size_t SarnetItemSize(uint32_t item) {
    switch (item) {
    case DAT_RW_PRINT: return 20;
    case DAT_RW_TRANSFER: return 24;
    case DAT_RO_TRANSFER: return 4;
    case DAT_RO_IDENTITY: return 272;
    case DAT_RO_USAGE: return 16;
    case DAT_RO_MEDIA: return 184;
    case DAT_RW_NETWORK: return 52;
    case DAT_RO_NETWORK: return 20;
    case DAT_RO_ERROR: return 8;
    case DAT_RW_CLEAN: return 4;
    case DAT_RO_CLEAN: return 16;
    case DAT_RW_LAMINATE: return 28;
    case DAT_RO_LAMINATE: return 4;
    case DAT_RW_GUI: return 20;
    case DAT_RW_SCREEN: return 20;
    case DAT_RO_STATUS: return 4;
    default: return 0;
    }
}

}  // namespace trvsim
