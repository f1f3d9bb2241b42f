// The versions lists of the firmware check and the firmware versions printers report. A list is
// outside input: it is read only when shorter than 256 bytes, each field at most 30 characters,
// versions as decimal numbers, and file names other than "." and without "/", "\", "..", ":",
// "?", "@" or control characters, so that a list can neither overrun the check nor change where a
// download goes.
#pragma once

#include "plat/types.h"
#include "status/model/status_model.h"

#define VERSIONS_LIST_MAX_BYTES 255
#define VERSIONS_FIELD_MAX_CHARS 30

// What a list offers a printer: a version (major x 100 + minor) and the file's name.
struct FirmwareOffer {
    DWORD Version;
    CHAR FileName[VERSIONS_FIELD_MAX_CHARS + 1];
};

// The name of the list that offers a printer's firmware, under its endpoint: "versions.txt" (the
// main range), "ostrel.versions.txt" (the customer edition, endpoint B) or "versions-sarnet.txt"
// (the second family).
LPCSTR VersionsListName(SHORT statusModelCode);

// The main range's list: six fields separated by ",", split from the end at the last comma again
// and again (a missing comma leaves the remaining fields empty): Ambra version and file, Rastel
// version and file, Kestro version and file. FALSE when the list is malformed or the group's
// fields are empty.
BOOL ParseMainRangeList(const CHAR* text, DWORD length, FirmwareGroup group, FirmwareOffer* offer);
// The customer edition's list: version, file name and a last field that is not used.
BOOL ParseCustomerList(const CHAR* text, DWORD length, FirmwareOffer* offer);
// The second family's list: the version before the first ",", then the file name: the text after
// that comma up to its first "." and the three characters after it.
BOOL ParseSarnetList(const CHAR* text, DWORD length, FirmwareOffer* offer);

// A printer's version is major x 100 + minor. A printer's report is outside input too: a number
// or a version that does not fit a DWORD is no version (FALSE), never a smaller one.
// The main range's "RS_FWVersion": the major number right after the first "V" that a digit
// follows, the minor number after the separator behind it.
BOOL ParseReportedVersion(const CHAR* text, DWORD* version);
// The second family's identity version: major "." minor (the digits right before the first ".",
// at least one, and those after it).
BOOL ParseIdentityVersion(const CHAR* text, DWORD* version);
