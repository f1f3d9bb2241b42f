// Taking a caller's settings record into a driver-made one, and copying records between the
// record versions (public parts of 188, 212 and 220 bytes).
#pragma once

#include "common/card_devmode.h"

// Merges the fields a caller may set from the caller's record (which may be absent) into the
// driver-made target. Returns 1 when merged or when there is nothing to merge; 0, with the target
// unchanged and ERROR_INVALID_PARAMETER, when the caller's record has no shape the driver knows.
// The family, model and device name are never the caller's: a private part made for another
// family counts as foreign (its values mean other things on this printer) and only the public
// fields are taken from such a record; its dmDuplex still decides the sides (SidesFollowDuplex).
int MergeDevmode(CardDevmode* target, const DEVMODEW* caller);

// The two-sided setting (PrivateSettings.Duplex) as the record's dmDuplex asks: both sides for a
// two-sided dmDuplex, else the front alone; the back alone when backOnly (a private part that
// asked for it). Every merge path makes the sides this way, whether or not the caller's private
// part was signed, foreign or the driver's own.
void SidesFollowDuplex(CardDevmode* record, bool backOnly);

// A record of this driver's own shape: the 220-byte public part, the whole private part, signed.
BOOL IsDriverShapedRecord(const DEVMODEW* record);

// Takes a record of this driver's own shape over the target byte for byte (as the document sheet
// takes the record an application hands it, and the printer sheet the stored default), in the
// target's identity: the device name, model and family stay the target's. A record of another
// shape or of another family is not taken (MergeDevmode takes what it may of it). A record taken
// is checked like every other record; `path` names where it came from in the debug log.
void TakeDriverRecord(CardDevmode* target, const DEVMODEW* record, const char* path);

// A caller's whole record for a record the driver made for its printer (the whole-record escape of
// a device context): taken whole when it is of the driver's shape and the printer's family
// (TakeDriverRecord); any other record gives the fields a caller may set (MergeDevmode), so that a
// record of another family gives only its public fields. Either way the printer's device name,
// model and family stay, and the record is checked once (CheckPrinterRecord). Returns as
// MergeDevmode does.
int TakeCallerRecord(CardDevmode* target, const DEVMODEW* caller, const char* path);

// The longest card the models take, in tenths of a millimetre: model 1's 12-inch tape (models 22
// and 41 go to 3000).
#define IMAGE_LENGTH_LONGEST 3048

// Holds a record's image length to 0..IMAGE_LENGTH_LONGEST, so that the long card's length in
// dots (and the paper length made of it) stays within 16 bits whatever a caller stored.
void HoldImageLength(PrivateSettings* settings);

// Copies the source record into the target in the target's own shape: the target keeps its
// version, size and driver-extra fields. Reads the source only within its stated dmSize and
// dmDriverExtra. Returns the bytes copied (public plus private) or -1.
int ConvertDevmode(const DEVMODEW* source, DEVMODEW* target);

// Copies the driver's record into the caller's output record, shaped like the smaller of the
// caller's input record and the driver's record. Returns 1 when something was copied, else 0.
int ConvertDevmodeOut(const DEVMODEW* record, const DEVMODEW* callerIn, DEVMODEW* callerOut);
