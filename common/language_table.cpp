/*
 * Maps language ids to the three-letter codes that name the language libraries, with many ids
 * sharing one code. LanguageCodeForId scans the table in order and returns the first match, or
 * "eng". "eng" is in no row, so it only ever comes from an id that is not listed.
 */
#include "common/language_table.h"

const LanguageTableEntry LanguageTable[] = {
    {0x0409, u"usa"},
    {0x0007, u"deu"}, {0x0407, u"deu"}, {0x0807, u"deu"}, {0x0C07, u"deu"}, {0x1007, u"deu"},
    {0x1407, u"deu"},
    {0x000C, u"fra"}, {0x040C, u"fra"}, {0x080C, u"fra"}, {0x0C0C, u"fra"}, {0x100C, u"fra"},
    {0x140C, u"fra"}, {0x180C, u"fra"},
    {0x0010, u"ita"}, {0x0410, u"ita"}, {0x0810, u"ita"},
    {0x000A, u"spa"}, {0x040A, u"spa"}, {0x080A, u"spa"}, {0x0C0A, u"spa"}, {0x100A, u"spa"},
    {0x140A, u"spa"}, {0x180A, u"spa"}, {0x1C0A, u"spa"}, {0x200A, u"spa"}, {0x240A, u"spa"},
    {0x280A, u"spa"}, {0x2C0A, u"spa"}, {0x300A, u"spa"}, {0x340A, u"spa"}, {0x380A, u"spa"},
    {0x3C0A, u"spa"}, {0x400A, u"spa"}, {0x440A, u"spa"}, {0x480A, u"spa"}, {0x4C0A, u"spa"},
    {0x500A, u"spa"}, {0x540A, u"spa"},
    {0x0016, u"por"}, {0x0416, u"por"}, {0x0816, u"por"},
    {0x0015, u"plk"}, {0x0415, u"plk"},
    {0x0019, u"rus"}, {0x0419, u"rus"},
    {0x001F, u"tur"}, {0x041F, u"tur"},
    {0x0006, u"dan"}, {0x0406, u"dan"},
    {0x0011, u"jpn"}, {0x0411, u"jpn"},
    {0x0012, u"kor"}, {0x0412, u"kor"},
    {0x0004, u"chs"}, {0x0804, u"chs"}, {0x1004, u"chs"}, {0x7804, u"chs"},
    {0x0404, u"cht"}, {0x0C04, u"cht"}, {0x1404, u"cht"}, {0x7C04, u"cht"},
    {0x0018, u"rom"}, {0x0418, u"rom"},
};
// The count comes from the array size, so rows can be added here without changing anything else.
const int LanguageTableCount = sizeof(LanguageTable) / sizeof(LanguageTable[0]);

// Kept apart from the table: adding a code here also needs LANGUAGE_CODE_COUNT raised.
const WCHAR* const LanguageCodes[LANGUAGE_CODE_COUNT] = {
    u"eng", u"usa", u"deu", u"fra", u"ita", u"spa", u"por", u"plk",
    u"rus", u"tur", u"dan", u"jpn", u"kor", u"chs", u"cht", u"rom",
};

// For example, 0x0807 is found in the third row and gives "deu"; 0x0809 is in no row and gives
// "eng".
const WCHAR* LanguageCodeForId(LANGID id) {
    for (int i = 0; i < LanguageTableCount; ++i)
        if (LanguageTable[i].Id == id) return LanguageTable[i].Code;
    return u"eng";
}
