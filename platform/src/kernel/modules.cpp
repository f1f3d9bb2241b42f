// LoadLibrary and friends. Each loaded file has one record with a reference count; the module's
// "DllMain" (or "DllEntryPoint") gets process attach when it is first loaded for code and
// process detach when the last reference goes. The loader lock is recursive, so an entry point
// may load other modules as it may on the original platform.
#include "modules.hpp"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <map>
#include <mutex>

#include "case_map.hpp"
#include "codepages.hpp"
#include "paths.hpp"
#include "plat/debug.hpp"
#include "process_settings.hpp"
#include "text.hpp"

namespace fs = std::filesystem;

namespace plat {
namespace {

struct Module {
    fs::path host;
    std::u16string platformPath; // what GetModuleFileName reports
    int references = 0;
    bool attached = false; // entry point told of the process attach
    // The resource blob, looked up at its first use (see ModuleResourceBlob).
    bool blobKnown = false;
    const unsigned char* blob = nullptr;
    size_t blobSize = 0;
};

// Which file a host path holds: a file removed, replaced or rewritten has another identity.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec changed{};
    bool operator==(const FileIdentity& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

bool IdentityOf(const fs::path& file, FileIdentity* id) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return false;
    *id = {st.st_dev, st.st_ino, st.st_size, st.st_ctim};
    return true;
}

// A full path that a load found, with the module it gave and the file's identity then. Loading
// by the same path while that module is loaded, on the same root, and the file is still the same
// finds that file again: the search through the root's folders is skipped.
struct FoundPath {
    fs::path root;
    void* dl = nullptr;
    fs::path host;
    FileIdentity identity;
};

struct Loader {
    std::recursive_mutex lock;
    std::map<void*, Module> modules;
    std::map<std::u16string, FoundPath, std::less<>> found; // by the path as the caller gave it
    void* program = dlopen(nullptr, RTLD_NOW);
};

Loader& TheLoader() {
    static auto* loader = new Loader; // lives until the process ends: modules stay loaded
    return *loader;
}

bool EndsWithNoCase(std::u16string_view s, std::u16string_view tail) {
    if (s.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (ToLowerChar(s[s.size() - tail.size() + i]) != ToLowerChar(tail[i])) return false;
    return true;
}

// "X.dll" -> "X.so", "X.exe" -> "X", "X" -> "X.so", "X." -> "X".
std::u16string HostFileName(std::u16string_view name) {
    std::u16string n(name);
    if (EndsWithNoCase(n, u".dll")) return n.substr(0, n.size() - 4) + u".so";
    if (EndsWithNoCase(n, u".exe")) return n.substr(0, n.size() - 4);
    if (!n.empty() && n.back() == u'.') return n.substr(0, n.size() - 1);
    if (n.find(u'.') == std::u16string::npos) return n + u".so";
    return n;
}

fs::path FindIn(const fs::path& dir, const std::u16string& file) {
    std::error_code ec;
    fs::path exact = dir / Utf16ToUtf8(file);
    if (fs::is_regular_file(exact, ec)) return exact;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::u16string entry = Utf8ToUtf16(it->path().filename().string());
        if (entry.size() == file.size() && EndsWithNoCase(entry, file) && it->is_regular_file(ec))
            return it->path();
    }
    return {};
}

fs::path LayerFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&FindModuleFile), &info) && info.dli_fname)
        return fs::absolute(info.dli_fname).parent_path();
    return {};
}

std::u16string PlatformPathOfModule(const fs::path& host) {
    std::u16string path = PlatformPathOf(host);
    if (path.empty() || path[0] == u'/') return path; // outside the root: the host path
    size_t cut = path.find_last_of(u'\\');
    return path.substr(0, cut + 1) + PlatformModuleName(path.substr(cut + 1));
}

// Platform libraries whose functions the layer itself exports: loading one by name gives the
// layer's own module, so that GetProcAddress finds the functions there.
bool ServedByLayer(std::u16string_view hostFile) {
    static const char16_t* const kServed[] = {u"wtsapi32.so"};
    for (const char16_t* served : kServed)
        if (hostFile.size() == std::char_traits<char16_t>::length(served) &&
            EndsWithNoCase(hostFile, served))
            return true;
    return false;
}

fs::path LayerFile() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&FindModuleFile), &info) && info.dli_fname)
        return fs::absolute(info.dli_fname);
    return {};
}

void* ProgramHandle() {
    return TheLoader().program;
}

// The entry point, when the module exports one.
DllMainProc EntryPoint(void* dl) {
    void* p = dlsym(dl, "DllMain");
    if (!p) p = dlsym(dl, "DllEntryPoint");
    return reinterpret_cast<DllMainProc>(p);
}

// True when the symbol found through dl lies in dl's own file, not in one of its dependencies.
bool OwnSymbol(void* dl, void* symbol) {
    link_map* own = nullptr;
    if (dlinfo(dl, RTLD_DI_LINKMAP, &own) != 0 || !own) return false;
    Dl_info info{};
    link_map* where = nullptr;
    if (!dladdr1(symbol, &info, reinterpret_cast<void**>(&where), RTLD_DL_LINKMAP) || !where)
        return false;
    return where == own;
}

// Drops the record of a module whose last reference went, and the paths that found it.
void Forget(Loader& l, std::map<void*, Module>::iterator it) {
    void* dl = it->first;
    std::erase_if(l.found, [dl](const auto& f) { return f.second.dl == dl; });
    l.modules.erase(it);
    dlclose(dl);
}

// A name whose file depends on the root alone: a platform path from a drive or a share, or a host
// path. (Bare names are searched for through several folders, relative ones from the current one.)
bool IsFullPath(std::u16string_view name) {
    auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
    if (name.find_first_of(u"\\/") == std::u16string_view::npos) return false;
    const bool drive = name.size() >= 2 && name[1] == u':' &&
                       ((name[0] >= u'a' && name[0] <= u'z') || (name[0] >= u'A' && name[0] <= u'Z'));
    const bool share = name.size() >= 2 && separator(name[0]) && separator(name[1]);
    return drive || share || name[0] == u'/';
}

// The module an earlier load of this full path gave, when it is loaded still, the root is the
// same and the file it was found in is unchanged; nullptr otherwise. Under the loader's lock.
void* LoadedFromPath(Loader& l, std::u16string_view name) {
    auto it = l.found.find(name);
    if (it == l.found.end()) return nullptr;
    const FoundPath& f = it->second;
    FileIdentity now;
    if (f.root == RootPath() && l.modules.count(f.dl) && IdentityOf(f.host, &now) && now == f.identity)
        return f.dl;
    l.found.erase(it);
    return nullptr;
}

// Notes where a load of a full path found its module (see FoundPath). Under the loader's lock.
void RememberPath(Loader& l, std::u16string_view name, void* dl, const fs::path& host) {
    FoundPath f{RootPath(), dl, host, {}};
    if (!IsFullPath(name) || !f.root.is_absolute()) return; // a relative root moves with the folder
    if (IdentityOf(host, &f.identity)) l.found.insert_or_assign(std::u16string(name), std::move(f));
}

// One more reference of a loaded module; the entry point's attach when it is first used for code.
HMODULE Reference(Loader& l, std::map<void*, Module>::iterator it, bool forCode) {
    void* dl = it->first;
    Module& m = it->second;
    ++m.references;
    if (forCode && !m.attached) {
        m.attached = true;
        if (DllMainProc entry = EntryPoint(dl);
            entry && !entry(static_cast<HMODULE>(dl), DLL_PROCESS_ATTACH, nullptr)) {
            // A refused attach unloads the module again, as the platform does.
            if (--m.references == 0) {
                Forget(l, it);
            } else {
                m.attached = false;
            }
            SetLastError(ERROR_DLL_INIT_FAILED);
            return nullptr;
        }
    }
    return static_cast<HMODULE>(dl);
}

template <class Ch> DWORD CopyName(const std::basic_string<Ch>& name, Ch* buffer, DWORD size) {
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (name.size() < size) {
        std::memcpy(buffer, name.c_str(), (name.size() + 1) * sizeof(Ch));
        SetLastError(ERROR_SUCCESS);
        return static_cast<DWORD>(name.size());
    }
    // Too small: the platform truncates, terminates and reports the buffer's size.
    std::memcpy(buffer, name.data(), (size - 1) * sizeof(Ch));
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

std::u16string ModulePath(HMODULE module, bool& found) {
    found = true;
    void* dl = module;
    if (!dl || dl == ProgramHandle()) {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        return PlatformPathOfModule(exe);
    }
    Loader& l = TheLoader();
    std::lock_guard<std::recursive_mutex> g(l.lock);
    auto it = l.modules.find(dl);
    if (it == l.modules.end()) {
        found = false;
        return {};
    }
    return it->second.platformPath;
}

} // namespace

std::u16string PlatformModuleName(std::u16string_view hostFileName) {
    std::u16string n(hostFileName);
    if (n.size() > 3 && n.compare(n.size() - 3, 3, u".so") == 0)
        return n.substr(0, n.size() - 3) + u".dll";
    if (n.find(u'.') == std::u16string::npos) return n + u".exe";
    return n;
}

fs::path FindModuleFile(std::u16string_view name) {
    if (name.empty()) return {};
    size_t cut = name.find_last_of(u"\\/");
    if (cut != std::u16string_view::npos) // a path names one file: no search
        return FindIn(MapPath(name.substr(0, cut + 1)), HostFileName(name.substr(cut + 1)));
    std::u16string file = HostFileName(name);
    if (ServedByLayer(file)) return LayerFile();
    std::vector<fs::path> folders;
    if (const char* out = std::getenv("TRV_OUT_DIR"); out && *out) folders.emplace_back(out);
    folders.push_back(LayerFolder());
    folders.push_back(MapPath(u"C:\\Windows\\System32"));
    for (const auto& dir : folders)
        if (fs::path found = FindIn(dir, file); !dir.empty() && !found.empty()) return found;
    return {};
}

// A loaded module keeps its blob in its record: every string or dialog read asks for it, and the
// symbol look-ups cost more than the read. (The program's is looked up each time.)
const unsigned char* ModuleResourceBlob(HMODULE module, size_t* size) {
    void* dl = module ? static_cast<void*>(module) : ProgramHandle();
    if (size) *size = 0;
    Loader& l = TheLoader();
    if (dl != ProgramHandle()) {
        std::lock_guard<std::recursive_mutex> g(l.lock);
        auto it = l.modules.find(dl);
        if (it == l.modules.end()) return nullptr;
        if (it->second.blobKnown) {
            if (size) *size = it->second.blobSize;
            return it->second.blob;
        }
    }
    void* symbol = dlsym(dl, "TrvResourceBlob");
    void* length = dlsym(dl, "TrvResourceBlobSize");
    const bool own = symbol && length && OwnSymbol(dl, symbol) && OwnSymbol(dl, length);
    const auto* blob = own ? static_cast<const unsigned char*>(symbol) : nullptr;
    const size_t blobSize = own ? *static_cast<const unsigned int*>(length) : 0;
    if (dl != ProgramHandle()) {
        std::lock_guard<std::recursive_mutex> g(l.lock);
        if (auto it = l.modules.find(dl); it != l.modules.end()) {
            it->second.blobKnown = true;
            it->second.blob = blob;
            it->second.blobSize = blobSize;
        }
    }
    if (size) *size = blobSize;
    return blob;
}

} // namespace plat

using namespace plat;

PLATAPI HMODULE LoadLibraryExW(LPCWSTR name, HANDLE reserved, DWORD flags) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const bool forCode = !(flags & LOAD_LIBRARY_AS_DATAFILE);
    Loader& l = TheLoader();
    {
        std::lock_guard<std::recursive_mutex> g(l.lock);
        if (void* dl = LoadedFromPath(l, name)) return Reference(l, l.modules.find(dl), forCode);
    }
    fs::path file = FindModuleFile(name);
    if (file.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> g(l.lock);
    void* dl = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl) {
        const char* why = dlerror();
        OutputDebugStringA((std::string("LoadLibrary: ") + (why ? why : file.string())).c_str());
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    auto [it, added] = l.modules.try_emplace(dl);
    if (added) {
        it->second.host = file;
        it->second.platformPath = PlatformPathOfModule(file);
    } else {
        dlclose(dl); // one dlopen reference per record; the count is ours
    }
    HMODULE module = Reference(l, it, forCode);
    if (module) RememberPath(l, name, dl, file);
    return module;
}

PLATAPI HMODULE LoadLibraryW(LPCWSTR name) {
    return LoadLibraryExW(name, nullptr, 0);
}

PLATAPI HMODULE LoadLibraryA(LPCSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::u16string wide = AnsiToWide(name);
    return LoadLibraryExW(wide.c_str(), nullptr, 0);
}

PLATAPI BOOL FreeLibrary(HMODULE module) {
    void* dl = module;
    if (dl && dl == ProgramHandle()) return TRUE;
    Loader& l = TheLoader();
    std::lock_guard<std::recursive_mutex> g(l.lock);
    auto it = l.modules.find(dl);
    if (it == l.modules.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--it->second.references > 0) return TRUE;
    if (it->second.attached)
        if (DllMainProc entry = EntryPoint(dl)) entry(module, DLL_PROCESS_DETACH, nullptr);
    Forget(l, it);
    return TRUE;
}

PLATAPI FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    void* dl = module ? static_cast<void*>(module) : ProgramHandle();
    if (!name) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    {
        Loader& l = TheLoader();
        std::lock_guard<std::recursive_mutex> g(l.lock);
        if (dl != ProgramHandle() && !l.modules.count(dl)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    }
    if (reinterpret_cast<uintptr_t>(name) <= 0xFFFF) {
        // A function asked for by number: the module's own table of numbered exports names it.
        const WORD ordinal = WORD(reinterpret_cast<uintptr_t>(name));
        void* table = dlsym(dl, "TrvOrdinalExports");
        name = nullptr;
        if (table && OwnSymbol(dl, table))
            for (auto* e = static_cast<const TrvOrdinalExport*>(table); e->name; ++e)
                if (e->ordinal == ordinal) name = e->name;
        if (!name) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
    }
    void* p = dlsym(dl, name);
    if (!p) SetLastError(ERROR_PROC_NOT_FOUND);
    return reinterpret_cast<FARPROC>(p);
}

PLATAPI HMODULE GetModuleHandleW(LPCWSTR name) {
    if (!name) return static_cast<HMODULE>(ProgramHandle());
    std::u16string wanted(name);
    size_t cut = wanted.find_last_of(u"\\/");
    std::u16string file =
        HostFileName(cut == std::u16string::npos ? wanted : wanted.substr(cut + 1));
    const bool byPath = cut != std::u16string::npos; // a path names that file only
    fs::path full = byPath ? FindModuleFile(wanted) : fs::path();
    Loader& l = TheLoader();
    std::lock_guard<std::recursive_mutex> g(l.lock);
    for (auto& [dl, m] : l.modules) {
        std::u16string loaded = Utf8ToUtf16(m.host.filename().string());
        bool match = byPath ? !full.empty() && m.host == full
                            : loaded.size() == file.size() && EndsWithNoCase(loaded, file);
        if (match) return static_cast<HMODULE>(dl);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

PLATAPI HMODULE GetModuleHandleA(LPCSTR name) {
    if (!name) return GetModuleHandleW(nullptr);
    std::u16string wide = AnsiToWide(name);
    return GetModuleHandleW(wide.c_str());
}

PLATAPI BOOL GetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module) {
    if (!module) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *module = nullptr;
    const bool keepCount = flags & (GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT | GET_MODULE_HANDLE_EX_FLAG_PIN);
    Loader& l = TheLoader();
    std::lock_guard<std::recursive_mutex> g(l.lock);
    if (!(flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)) {
        HMODULE found = GetModuleHandleW(name);
        if (!found) return FALSE;
        if (found != ProgramHandle() && !keepCount) ++l.modules[found].references;
        *module = found;
        return TRUE;
    }
    Dl_info info{};
    link_map* where = nullptr;
    link_map* program = nullptr;
    if (!name || !dladdr1(name, &info, reinterpret_cast<void**>(&where), RTLD_DL_LINKMAP) || !where ||
        !info.dli_fname) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    if (dlinfo(ProgramHandle(), RTLD_DI_LINKMAP, &program) == 0 && program == where) {
        *module = static_cast<HMODULE>(ProgramHandle());
        return TRUE;
    }
    // The module is in the process already: this only gives it a handle (a reference of dlopen's
    // that the record keeps) and a record.
    void* dl = dlopen(where->l_name, RTLD_NOW | RTLD_NOLOAD);
    if (!dl) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    auto [it, added] = l.modules.try_emplace(dl);
    Module& m = it->second;
    if (added) {
        m.host = fs::absolute(where->l_name);
        m.platformPath = PlatformPathOfModule(m.host);
        m.references = 1; // the program's own, never given back
        m.attached = true; // running since the program started: its entry point is not called
    } else {
        dlclose(dl);
    }
    if (!keepCount) ++m.references;
    *module = static_cast<HMODULE>(dl);
    return TRUE;
}

PLATAPI DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
    bool found = false;
    std::u16string path = ModulePath(module, found);
    if (!found) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    return CopyName(path, buffer, size);
}

PLATAPI DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    bool found = false;
    std::u16string path = ModulePath(module, found);
    if (!found) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    return CopyName(WideToAnsi(path), buffer, size);
}
