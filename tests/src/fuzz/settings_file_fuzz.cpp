// Fuzz target of the files the settings pages read: a settings file (*.mds) restored into a
// working record of either family, and a laminating profile file (*.lmp). Any bytes must be
// applied or refused without a read or write outside the records; a file that is applied leaves
// the lists' counts within their lists and the laminating description terminated; a refused file
// leaves the working record as it was. The first byte picks the file kind and the family. Built
// for libFuzzer under clang; otherwise main() replays a saved file of each family and a profile
// file, cut short at every length and with single bytes damaged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/devmode_defaults.h"
#include "plat/kernel.h"
#include "plat/platform.h"
#include "src/pages/laminating_profile.h"
#include "src/pages/save_restore_file.h"

namespace {

const std::string& Folder() {
    static std::string folder = [] {
        char pattern[] = "/tmp/trv-settings-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        // The restore sets the monitor flags of the record's printer: a machine root of its own.
        TrvSetRoot(made);
        if (!TrvCreateMachineRoot()) std::abort();
        return std::string(made);
    }();
    return folder;
}

std::u16string PutFile(const char* name, const uint8_t* data, size_t size) {
    const std::string path = Folder() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return std::u16string(path.begin(), path.end());
}

bool Terminated(const WCHAR* text, size_t chars) {
    for (size_t i = 0; i < chars; ++i)
        if (!text[i]) return true;
    return false;
}

void TrySettingsFile(const uint8_t* data, size_t size, bool sarnet) {
    static CardDevmode defaults[2];
    static bool made = false;
    if (!made) {
        InitDefaultDevmode(&defaults[0], u"Trelvo M200 (V2)");
        InitDefaultDevmode(&defaults[1], u"Trelvo N800 (V2)");
        made = true;
    }
    CardDevmode working = defaults[sarnet ? 1 : 0];
    const std::u16string file = PutFile("restore.mds", data, size);
    if (!ReadSettingsFile(file.c_str(), &working)) std::abort(); // the file is there to open
    const PrivateSettings& p = working.Private;
    if (GetLastError() != ERROR_SUCCESS) {
        if (std::memcmp(&working, &defaults[sarnet ? 1 : 0], sizeof working) != 0) std::abort();
        return;
    }
    if (p.FrontResinAreaCount < 0 || p.FrontResinAreaCount > 10 || p.BackResinAreaCount < 0 ||
        p.BackResinAreaCount > 10 || !Terminated(p.LaminateDescription, 256) ||
        p.ModelNumber != defaults[sarnet ? 1 : 0].Private.ModelNumber ||
        p.PrinterFamily != defaults[sarnet ? 1 : 0].Private.PrinterFamily)
        std::abort();
}

void TryProfileFile(const uint8_t* data, size_t size) {
    const std::u16string file = PutFile("profile.lmp", data, size);
    LaminatingProfileFile record;
    BOOL opened = FALSE;
    const int read = ReadLaminatingProfileFileFrom(file.c_str(), &record, &opened);
    if (!opened) std::abort();
    if (!read) return;
    WCHAR description[LAMINATE_DESCRIPTION_CHARS];
    LaminatingProfileValues values;
    ReadLaminatingProfileFile(&record, description, &values);
    if (!Terminated(description, LAMINATE_DESCRIPTION_CHARS)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    switch (data[0] % 3) {
    case 0: TrySettingsFile(data + 1, size - 1, false); break;
    case 1: TrySettingsFile(data + 1, size - 1, true); break;
    default: TryProfileFile(data + 1, size - 1); break;
    }
    return 0;
}

#ifdef TRV_FUZZ_REPLAY
namespace {

std::vector<uint8_t> SavedFile(const char16_t* driver) {
    CardDevmode record;
    InitDefaultDevmode(&record, driver);
    record.Private.FrontResinAreaCount = 10;
    const std::string path = Folder() + "/saved.mds";
    const std::u16string wide(path.begin(), path.end());
    if (!WriteSettingsFile(wide.c_str(), &record)) std::abort();
    std::vector<uint8_t> bytes(SETTINGS_FILE_SIZE);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
    return bytes;
}

std::vector<uint8_t> ProfileFile() {
    LaminatingProfileFile file;
    const LaminatingProfileValues values = LaminatingProfiles[0].Values;
    BuildLaminatingProfileFile(&file, u"Replay profile", &values);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&file);
    return std::vector<uint8_t>(bytes, bytes + sizeof file);
}

void Feed(uint8_t kind, const std::vector<uint8_t>& file, size_t size) {
    std::vector<uint8_t> input(1, kind);
    input.insert(input.end(), file.begin(), file.begin() + long(size));
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

} // namespace

int main() {
    const std::vector<uint8_t> files[3] = {SavedFile(u"Trelvo M200 (V2)"), SavedFile(u"Trelvo N800 (V2)"),
                                           ProfileFile()};
    for (uint8_t kind = 0; kind < 3; ++kind) {
        const std::vector<uint8_t>& file = files[kind];
        for (size_t n = 0; n <= file.size(); n += (n < 16 || n + 16 > file.size()) ? 1 : 97) Feed(kind, file, n);
        for (size_t at = 0; at < file.size(); ++at) {
            std::vector<uint8_t> damaged = file;
            damaged[at] = uint8_t(damaged[at] ^ 0xA5);
            Feed(kind, damaged, damaged.size());
        }
        std::vector<uint8_t> longer = file;
        longer.resize(file.size() + 64, 0xFF); // further bytes are ignored
        Feed(kind, longer, longer.size());
    }
    const std::string folder = Folder();
    TrvSetRoot((folder + "-closed").c_str());
    std::filesystem::remove_all(folder);
    return 0;
}
#endif
