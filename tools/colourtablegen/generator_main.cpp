// colourtablegen OUTDIR [FILE...]: writes the colour-table files of the printer lines that match
// colours through them (all five, or the named ones) into OUTDIR. Run by the build.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "film_catalogue.h"
#include "printer_profile.h"
#include "profile_matrix.h"
#include "table_records.h"

namespace {

// Written under a temporary name and renamed, so that a build stopped half way leaves no table
// cut short.
bool WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    const std::filesystem::path temporary = path.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

bool Wanted(const char* file, int argc, char** argv) {
    if (argc <= 2) return true;
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], file) == 0) return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: colourtablegen OUTDIR [FILE...]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    const cmsMAT3 source = RgbToXyzMatrix(srgb);
    cmsCloseProfile(srgb);
    for (const ColourTableSpec& spec : ColourTableSpecs) {
        if (!Wanted(spec.File, argc, argv)) continue;
        const DyeFilmModel model(spec.Film, FilmBandPrimaries);
        const GamutMapper mapper(model, source);
        cmsHPROFILE printer = CreatePrinterProfile(model, mapper);
        if (!printer) {
            std::fprintf(stderr, "colourtablegen: %s: the printer profile could not be built\n", spec.File);
            return 1;
        }
        const std::vector<unsigned char> records = ColourTableRecords(printer, spec.FilmTypeFour);
        cmsCloseProfile(printer);
        const std::vector<unsigned char> stream = records.empty() ? records : CompressRecords(records);
        if (stream.empty() || !WriteFile(folder / spec.File, stream)) {
            std::fprintf(stderr, "colourtablegen: %s: the table could not be made\n", spec.File);
            return 1;
        }
    }
    return 0;
}
