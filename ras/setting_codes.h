// One setting at a time by DriverSettingCode: the get-setting and set-setting escapes read and
// change single fields of a device context's settings record.
#pragma once

#include "common/card_devmode.h"
#include "common/driver_escapes.h"

// Escape answers of a setting request.
#define SETTING_DONE 1
#define SETTING_REFUSED (-1)

// How many 32-bit words a request of the code uses, and how many bytes its get answers; 0 words
// for a code outside 0 to 29.
int SettingRequestWords(LONG code, BOOL set);
int SettingAnswerBytes(LONG code);

// Get and set on the settings record (codes 27 and 28 are not record fields and answer
// SETTING_REFUSED here). words holds every word the code uses; a get writes 4 bytes (16 for the
// rectangle codes) to answer.
int GetRecordSetting(const CardDevmode* record, const LONG* words, BYTE* answer);
// A set stores a rectangle held on the record's card (CardAreaOnCard): one that lies off the card
// is stored empty.
int SetRecordSetting(CardDevmode* record, const LONG* words);
