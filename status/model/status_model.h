// The printer's StatusModelCode, found from its driver name: the id of its picture, whether its
// status comes from the second family's "StatusCode", and its firmware group.
#pragma once

#include "plat/types.h"

// The second family's codes (models 53 and 54).
#define STATUS_CODE_SARNET_A 176
#define STATUS_CODE_SARNET_B 191
// The customer edition, whose versions list and files come from the second endpoint.
#define STATUS_CODE_CUSTOMER_EDITION 179

// The code of a driver name that names no model: a main-range printer of the first firmware group.
#define STATUS_MODEL_CODE_UNKNOWN 141

// The code of a driver name: the text up to the first "(" and the four characters from there (the
// names end with "(V2)") compared exactly with the model table; 0 (no picture) when that "(" is
// not followed by "V"; STATUS_MODEL_CODE_UNKNOWN when no name matches.
SHORT FindStatusModelCode(LPCWSTR driverName);
// The bitmap id of the printer's picture: the code of its model, the unknown-printer picture
// (IDB_UNKNOWN_PRINTER) when no name matches, 0 (no picture) when the code is 0. The code 141
// of an unknown name is a real model's and would show that model's picture.
SHORT FindStatusPicture(LPCWSTR driverName);
BOOL IsSarnetCode(SHORT code);

enum FirmwareGroup {
    FirmwareGroupNone = 0,
    FirmwareGroupAmbra,
    FirmwareGroupRastel,
    FirmwareGroupKestro,
    FirmwareGroupSarnet,
};

FirmwareGroup FirmwareGroupOfCode(SHORT code);
// The group's name in the firmware offer statement ("Ambra", "Rastel", "Kestro", "Sarnet"); NULL
// for no group.
LPCSTR FirmwareGroupName(FirmwareGroup group);
// The name of the group's firmware file in the temporary directory; NULL for no group.
LPCWSTR FirmwareLocalName(FirmwareGroup group);
