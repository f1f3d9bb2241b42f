/*
 * Loads a resource module as data and prints its strings, one string by id, its dialog templates
 * or its bitmaps. RunResCommand checks the command line, and ModuleHolder loads the module and
 * frees it on every return after that. The dialog and bitmap listings walk the resource names
 * through NamesOf and read each one with the layer's loaders; an item that does not load is
 * printed as damaged and the listing goes on. Text is converted between UTF-8 and UTF-16 only
 * where it enters or leaves.
 */
#include "res_commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plat/kernel.h"
#include "plat/resource.h"

namespace {

std::u16string Wide(const char* utf8) {
    // With a source length of -1 the count includes the terminator. The string is sized to that
    // count and the terminator is then cut off, so "abc" gives n = 4 and a 3-character result. A
    // failed conversion gives an empty string, which ModuleHolder treats as no module.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (n <= 0) return {};
    std::u16string s(size_t(n), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, s.data(), n);
    s.resize(size_t(n) - 1);
    return s;
}

std::string Utf8(const std::u16string& s) {
    if (s.empty()) return {};
    // The length is passed explicitly, so n counts no terminator and nothing has to be trimmed.
    int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, s.data(), int(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// One line of output: line breaks and tabs of a text are shown escaped.
std::string Escaped(const std::u16string& s) {
    std::string out;
    // The escaping works on UTF-8 bytes. The bytes of a multibyte sequence are never '\n', '\t' or
    // '\\', so those sequences pass through unchanged. Backslash is doubled so that an escaped
    // newline can be told apart from a real backslash followed by n.
    for (char c : Utf8(s)) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

std::string NameText(const plat::ResName& n) {
    return n.isOrdinal ? std::to_string(n.ordinal) : Utf8(n.text);
}

std::string ClassText(const plat::ResName& n) {
    if (!n.isOrdinal) return Utf8(n.text);
    // A control may name its window class by ordinal. The six ordinals listed get their class
    // names, and any other ordinal is shown as "#N".
    switch (n.ordinal) {
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    case 0x83: return "ListBox";
    case 0x84: return "ScrollBar";
    case 0x85: return "ComboBox";
    default: return "#" + std::to_string(n.ordinal);
    }
}

struct ModuleHolder {
    HMODULE module = nullptr;
    explicit ModuleHolder(const char* name) {
        std::u16string wide = Wide(name);
        // Loading as a data file maps the module for its resources without running its code.
        if (!wide.empty()) module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    ~ModuleHolder() {
        if (module) FreeLibrary(module);
    }
};

// The names of every resource of one type, in the module's order.
std::vector<plat::ResName> NamesOf(HMODULE module, LPCWSTR type) {
    std::vector<plat::ResName> names;
    EnumResourceNamesW(
        module, type,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) -> BOOL {
            // The vector arrives through the LONG_PTR parameter. An integer name is kept as its
            // low word, and a text name is copied because the pointer is valid only during the
            // callback.
            auto* list = reinterpret_cast<std::vector<plat::ResName>*>(param);
            if (IS_INTRESOURCE(name))
                list->push_back(plat::ResName::Ordinal(WORD(reinterpret_cast<ULONG_PTR>(name))));
            else
                list->push_back(plat::ResName::Text(name));
            // TRUE continues the enumeration over every name. If the module has no resource of
            // this type, the list stays empty and the caller prints nothing.
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&names));
    return names;
}

LPCWSTR NameArg(const plat::ResName& n) {
    // The inverse of NamesOf's packing: an ordinal goes back into the pointer, and a text name
    // gives its own buffer, which is valid only while n lives.
    return n.isOrdinal ? MAKEINTRESOURCEW(n.ordinal) : n.text.c_str();
}

int ListStrings(HMODULE module) {
    std::vector<std::pair<UINT, std::u16string>> texts;
    if (!plat::ListStrings(module, &texts)) return 1;
    for (const auto& [id, text] : texts) std::printf("%u\t%s\n", id, Escaped(text).c_str());
    return 0;
}

int ShowString(HMODULE module, const char* idText) {
    char* end = nullptr;
    // Base 0 accepts decimal, 0x hex or leading-zero octal, so "0x10" is id 16. Empty text,
    // trailing characters and values above the 16-bit id range are refused.
    unsigned long id = std::strtoul(idText, &end, 0);
    if (!*idText || *end || id > 0xFFFF) {
        std::fprintf(stderr, "trvctl res string: '%s' is not a string id\n", idText);
        return 2;
    }
    const WCHAR* text = nullptr;
    // With a buffer size of 0, LoadStringW stores in text a pointer to the string inside the
    // module and returns its length. That string is not terminated, so it is copied with its
    // length.
    int length = LoadStringW(module, UINT(id), reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text) {
        std::fprintf(stderr, "trvctl res string: no string %lu\n", id);
        return 1;
    }
    std::printf("%s\n", Utf8(std::u16string(text, size_t(length))).c_str());
    return 0;
}

int ListDialogs(HMODULE module, bool controls) {
    for (const auto& name : NamesOf(module, RT_DIALOG)) {
        plat::DialogTemplateData d;
        if (!plat::LoadDialogTemplate(module, NameArg(name), &d)) {
            std::printf("%s\t(damaged)\n", NameText(name).c_str());
            continue;
        }
        // Columns are name, caption, size, typeface (or "-" when there is no font), point size and
        // control count.
        std::printf("%s\t\"%s\"\t%dx%d\t%s %u\t%zu controls\n", NameText(name).c_str(),
                    Escaped(d.title).c_str(), d.cx, d.cy,
                    d.hasFont ? Utf8(d.typeface).c_str() : "-", unsigned(d.pointSize),
                    d.items.size());
        if (!controls) continue;
        for (const auto& item : d.items) {
            std::string text = item.title.isOrdinal ? "#" + std::to_string(item.title.ordinal)
                                                    : "\"" + Escaped(item.title.text) + "\"";
            std::printf("  %d\t%s\t%d,%d,%d,%d\t0x%08X\t%s\n", int(int32_t(item.id)),
                        ClassText(item.windowClass).c_str(), item.x, item.y, item.cx, item.cy,
                        unsigned(item.style), text.c_str());
        }
    }
    return 0;
}

int ListBitmaps(HMODULE module) {
    for (const auto& name : NamesOf(module, RT_BITMAP)) {
        plat::DibView dib;
        if (!plat::LoadDibResource(module, NameArg(name), &dib)) {
            std::printf("%s\t(damaged)\n", NameText(name).c_str());
            continue;
        }
        std::printf("%s\t%dx%d\t%u\n", NameText(name).c_str(), int(dib.width),
                    int(dib.height < 0 ? -dib.height : dib.height), unsigned(dib.bitCount));
    }
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: trvctl res strings MODULE\n"
                 "       trvctl res string MODULE ID\n"
                 "       trvctl res dialogs MODULE [-c]\n"
                 "       trvctl res bitmaps MODULE\n");
    return 2;
}

} // namespace

int RunResCommand(int argc, char** argv) {
    // argv[0] is "res" (or the program), argv[1] the command.
    if (argc < 3) return Usage();
    std::string command = argv[1];
    bool known = command == "strings" || command == "string" || command == "dialogs" ||
                 command == "bitmaps";
    // Argument counts must fit exactly: string needs its ID (argc 4), dialogs takes an optional
    // fourth word, and strings and bitmaps take the module only.
    if (!known || (command == "string" && argc != 4) ||
        (command == "dialogs" && argc > 4) ||
        (command != "string" && command != "dialogs" && argc != 3))
        return Usage();
    bool controls = command == "dialogs" && argc == 4;
    // When dialogs has a fourth word, it must be exactly "-c".
    if (command == "dialogs" && argc == 4 && std::strcmp(argv[3], "-c") != 0) return Usage();

    ModuleHolder holder(argv[2]);
    if (!holder.module) {
        // GetLastError is read right after the failed load, before anything can change it.
        std::fprintf(stderr, "trvctl res: cannot load %s (error %u)\n", argv[2],
                     unsigned(GetLastError()));
        return 1;
    }
    if (command == "strings") return ListStrings(holder.module);
    if (command == "string") return ShowString(holder.module, argv[3]);
    if (command == "dialogs") return ListDialogs(holder.module, controls);
    return ListBitmaps(holder.module);
}
