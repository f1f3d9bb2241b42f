/*
 * Maps a driver name to its status model code through the model table, and a code to its firmware
 * group, that group's offer name and its local file name.
 */
#include "status/model/status_model.h"

#include "status/model/resource_ids.h"
#include "status/model/status_model_codes.h"

#define DRIVER_NAME_CHARS 256

namespace {

// Exact comparison, letter case included.
bool SameText(LPCWSTR a, LPCWSTR b) {
    // Stops at the first difference or at the end of a; equal only when both texts end together.
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The code of the driver name; *known tells whether a model of the table carries the name.
SHORT LookUpDriverName(LPCWSTR driverName, bool* known) {
    *known = false;
    if (!driverName) return STATUS_MODEL_CODE_UNKNOWN;
    WCHAR name[DRIVER_NAME_CHARS];
    int n = 0;
    // Names are cut to 255 characters before matching.
    for (; driverName[n] && n < DRIVER_NAME_CHARS - 1; ++n) name[n] = driverName[n];
    name[n] = 0;
    for (int i = 0; i < n; ++i) {
        if (name[i] != u'(') continue;
        // A "(" as the last character is followed by the terminator, so it also gives 0.
        if (name[i + 1] != u'V') {
            *known = true; // no picture, and none of the unknown printer either
            return 0;
        }
        // Keeps "(V2)": a further suffix behind it does not count.
        if (i + 4 < n) name[i + 4] = 0;
        break;
    }
    for (const ModelTableRow& row : ModelTable)
        if (SameText(row.DriverName, name)) {
            *known = true;
            // A model number with no row in StatusModelCodes gives 0 here, which FindStatusPicture
            // passes on as no picture.
            return StatusModelCodeOfModel(row.ModelNumber);
        }
    return STATUS_MODEL_CODE_UNKNOWN;
}

} // namespace

SHORT FindStatusModelCode(LPCWSTR driverName) {
    bool known;
    return LookUpDriverName(driverName, &known);
}

SHORT FindStatusPicture(LPCWSTR driverName) {
    bool known;
    SHORT code = LookUpDriverName(driverName, &known);
    // Only an unmatched name, whose code is 141, is turned into the unknown-printer picture 139.
    return code == 0 || known ? code : SHORT(IDB_UNKNOWN_PRINTER);
}

BOOL IsSarnetCode(SHORT code) { return code == STATUS_CODE_SARNET_A || code == STATUS_CODE_SARNET_B; }

FirmwareGroup FirmwareGroupOfCode(SHORT code) {
    switch (code) {
    case 141: case 149: case 154: case 164: case 165: case 166: case 167: case 177: case 180: case 181:
    case 187: case 190:
        return FirmwareGroupAmbra;
    case 138: case 140: case 148: case 150: case 152: case 153: case 156: case 157: case 160: case 162:
    case 163: case 169: case 170: case 173: case 174: case 178: case 179: case 182: case 183: case 184:
    case 186: case 189: case 192: case 193:
        return FirmwareGroupRastel;
    case 145: case 155: case 159: case 161: case 168: case 175: case 185: case 188:
        return FirmwareGroupKestro;
    case STATUS_CODE_SARNET_A: case STATUS_CODE_SARNET_B:
        return FirmwareGroupSarnet;
    // Codes that no case lists, such as 142, 146, 171 and 172, have no firmware group.
    default:
        return FirmwareGroupNone;
    }
}

LPCSTR FirmwareGroupName(FirmwareGroup group) {
    switch (group) {
    case FirmwareGroupAmbra: return "Ambra";
    case FirmwareGroupRastel: return "Rastel";
    case FirmwareGroupKestro: return "Kestro";
    case FirmwareGroupSarnet: return "Sarnet";
    default: return nullptr;
    }
}

LPCWSTR FirmwareLocalName(FirmwareGroup group) {
    switch (group) {
    case FirmwareGroupAmbra: return u"ambrapro.prn";
    case FirmwareGroupRastel: return u"rastel.prn";
    case FirmwareGroupKestro: return u"kestro.prn";
    case FirmwareGroupSarnet: return u"sarnet_firmware.zip";
    default: return nullptr;
    }
}
