// trvresfit: prints the controls of built language libraries whose texts do not fit, that leave
// their dialog or that overlap where the English templates keep them apart.
//
//   trvresfit [--reference trvmeng.so] library...
//
// A library is a built module (trvm<code>.so, its resources read through the two symbols the
// resource build puts into it) or a compiled resource file (.res). Texts are measured with each
// dialog's font as the window system realises it (see dialog_font.hpp and fit_check.hpp). One
// line per problem: "<library> <dialog> <control>: <what>", with the size in dialog units that
// would make the text fit. Exit status 0 when everything fits, 1 when something does not, 2 on
// a usage or read error.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fit_check.hpp"
#include "res_file.hpp"
#include "text.hpp"

namespace {

constexpr WORD kDialogType = 5;

bool ReadTemplates(const BYTE* blob, size_t size, compose::Templates* out, std::string* error) {
    bool parsed = true;
    bool whole = plat::res::ForEachEntry(blob, size, [&](const plat::res::ResEntry& e) {
        if (!(e.type.isOrdinal && e.type.ordinal == kDialogType)) return true;
        std::string name = e.name.isOrdinal ? std::to_string(e.name.ordinal)
                                            : plat::Utf16ToUtf8(e.name.text);
        if (!plat::ParseDialogTemplate(e.data, e.dataSize, &(*out)[name])) {
            *error = "damaged dialog template " + name;
            parsed = false;
        }
        return parsed;
    });
    if (!whole && parsed) *error = "damaged resource data";
    return whole && parsed;
}

// The templates of a built module or of a resource file.
bool LoadLibraryTemplates(const std::string& path, compose::Templates* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    char magic[4] = {};
    in.read(magic, 4);
    if (in.gcount() == 4 && std::memcmp(magic, "\x7F" "ELF", 4) == 0) {
        in.close();
        // A resource-only module: loading it runs nothing but its (empty) initialisers.
        void* module = dlopen(std::filesystem::absolute(path).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            *error = std::string("cannot load ") + path + ": " + dlerror();
            return false;
        }
        auto* blob = static_cast<const BYTE*>(dlsym(module, "TrvResourceBlob"));
        auto* size = static_cast<const unsigned*>(dlsym(module, "TrvResourceBlobSize"));
        bool ok = blob && size;
        if (!ok) *error = path + " holds no resources";
        ok = ok && ReadTemplates(blob, *size, out, error);
        dlclose(module);
        return ok;
    }
    in.seekg(0);
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadTemplates(bytes.data(), bytes.size(), out, error);
}

std::string LibraryName(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

} // namespace

int main(int argc, char** argv) {
    std::string reference;
    std::vector<std::string> libraries;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--reference" && i + 1 < argc) reference = argv[++i];
        else if (!a.empty() && a[0] != '-') libraries.push_back(a);
        else libraries.clear(), i = argc;
    }
    if (libraries.empty()) {
        std::fprintf(stderr, "usage: trvresfit [--reference trvmeng.so] library...\n");
        return 2;
    }
    std::string error;
    compose::Templates english;
    if (!reference.empty() && !LoadLibraryTemplates(reference, &english, &error)) {
        std::fprintf(stderr, "trvresfit: %s\n", error.c_str());
        return 2;
    }
    compose::FontCache fonts;
    bool fits = true;
    for (const auto& path : libraries) {
        compose::Templates templates;
        std::vector<compose::FitProblem> problems;
        if (!LoadLibraryTemplates(path, &templates, &error) ||
            !compose::CheckTemplates(templates, reference.empty() ? nullptr : &english, &fonts,
                                     &problems, &error)) {
            std::fprintf(stderr, "trvresfit: %s: %s\n", path.c_str(), error.c_str());
            return 2;
        }
        for (const auto& p : problems) {
            std::printf("%s %s%s%s: %s\n", LibraryName(path).c_str(), p.dialog.c_str(),
                        p.dialog.empty() ? "" : " ", p.what.c_str(), p.message.c_str());
            fits = false;
        }
    }
    return fits ? 0 : 1;
}
