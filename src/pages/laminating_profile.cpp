#include "src/pages/laminating_profile.h"

#include <cstring>

#include "common/devmode_defaults.h"
#include "common/settings_check.h"
#include "plat/kernel.h"
#include "src/pages/save_restore_whole_file.h"

const LaminatingProfile LaminatingProfiles[LAMINATING_PROFILE_COUNT] = {
    {13080, 13090, {140, 4, 500, 86, 0, 16}, 0}, // Patch composite
    {13081, 13095, {140, 6, 500, 86, 0, 16}, 0}, // Patch PVC
    {13082, 13120, {130, 4, 500, 86, 0, 16}, 1}, // Overlay composite
    {13083, 13100, {130, 6, 500, 86, 0, 16}, 1}, // Overlay PVC
    {13084, 13105, {130, 4, 500, 86, 0, 16}, 0}, // Registered overlay composite
    {13085, 13110, {130, 6, 500, 86, 0, 16}, 1}, // Registered overlay PVC
    {13086, LAMINATING_CUSTOM_NOT_DEFINED_TEXT, {130, 6, 500, 86, 0, 16}, 1}, // Custom profile
};

void CopyLaminatingDescription(WCHAR* target, LPCWSTR source) {
    DWORD n = 0;
    if (source)
        for (; n < LAMINATE_DESCRIPTION_CHARS - 1 && source[n]; ++n) target[n] = source[n];
    for (; n < LAMINATE_DESCRIPTION_CHARS; ++n) target[n] = 0;
}

void BuildLaminatingProfileFile(LaminatingProfileFile* file, LPCWSTR description,
                                const LaminatingProfileValues* values) {
    std::memset(file, 0, sizeof(*file));
    CopyLaminatingDescription(file->Description, description);
    file->Temperature = values->Temperature;
    file->Speed = values->Speed;
    file->Delay = values->Delay;
    file->Length = values->Length;
    file->StartOffset = values->StartOffset;
    file->EndOffset = values->EndOffset;
}

void ReadLaminatingProfileFile(const LaminatingProfileFile* file, WCHAR* description,
                               LaminatingProfileValues* values) {
    // The description field of a file need not be terminated: copy at most 255 characters.
    WCHAR text[LAMINATE_DESCRIPTION_CHARS];
    std::memcpy(text, file->Description, sizeof(text));
    text[LAMINATE_DESCRIPTION_CHARS - 1] = 0;
    CopyLaminatingDescription(description, text);
    values->Temperature = file->Temperature;
    values->Speed = file->Speed;
    values->Delay = file->Delay;
    values->Length = file->Length;
    values->StartOffset = file->StartOffset;
    values->EndOffset = file->EndOffset;
}

DWORD CheckLaminatingProfileFile(const LaminatingProfileFile* file) {
    // A temperature of 0 marks a record without laminating values: the page would show the first
    // built-in profile's values in place of the file's.
    if (file->Temperature <= 0) return ERROR_INVALID_DATA;
    // The values are the record's: they must be ones the settings check keeps as they are.
    CardDevmode record;
    InitDefaultDevmode(&record, nullptr);
    PrivateSettings& p = record.Private;
    p.LaminateTemperature = file->Temperature;
    p.LaminateSpeed = file->Speed;
    p.LaminateDelay = file->Delay;
    p.LaminateLength = file->Length;
    p.LaminateStartOffset = file->StartOffset;
    p.LaminateEndOffset = file->EndOffset;
    return CheckCardSettings(&record, "profile") == 0 ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

int WriteLaminatingProfileFile(LPCWSTR fileName, const LaminatingProfileFile* file) {
    return WriteWholeFile(fileName, file, LAMINATING_PROFILE_FILE_SIZE) ? 1 : 0;
}

int ReadLaminatingProfileFileFrom(LPCWSTR fileName, LaminatingProfileFile* file, BOOL* opened) {
    std::memset(file, 0, sizeof(*file));
    // A profile is a file of exactly its record: a longer one (a settings file) is not a profile.
    if (!ReadFileStart(fileName, file, LAMINATING_PROFILE_FILE_SIZE, opened, TRUE)) return 0;
    const DWORD check = CheckLaminatingProfileFile(file);
    SetLastError(check);
    return check == ERROR_SUCCESS;
}
