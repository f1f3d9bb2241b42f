/*
 * Turns handles and backslash paths into KeyRef values over the reg_keys table. ResolveKeyHandle
 * maps a predefined root or a handle object; the current user's hive and Software\Classes are
 * created on first use. SplitKeyPath and WalkKeyPath then descend one child at a time by folded
 * name, carrying the hive, the user and a display path built from stored spellings. CanWriteHive
 * and MapKeyAccess decide the rights, and NewKeyHandle wraps a finished ref.
 */
#include "store/registry_keys.hpp"

#include "process_settings.hpp"
#include "store/schema.hpp"
#include "text.hpp"

namespace plat::store {

// Every lookup compares this folded form, so names that differ only in case match.
std::string FoldedUtf8(std::u16string_view name) { return Utf16ToUtf8(FoldCase(name)); }

FILETIME ToFileTime(int64_t ms) {
    // FILETIME counts 100-ns steps from 1601; 11644473600 seconds lie between 1601 and 1970.
    uint64_t ticks = (static_cast<uint64_t>(ms) + 11644473600000ull) * 10000ull;
    // The 64-bit tick count is split into its low and high 32 bits.
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// Administrators may write every hive. Anyone else may write only the user hive whose name matches
// theirs, compared without regard to case.
bool CanWriteHive(const KeyRef& ref) {
    if (IsAdministrator()) return true;
    return ref.hive == HiveKind::User && EqualsNoCase(ref.user, UserName());
}

DWORD MapKeyAccess(const KeyRef& ref, DWORD requested) {
    // The low 24 bits are kept as given, and each generic bit expands into key rights. For
    // example, 0x80000000 adds KEY_READ.
    DWORD access = requested & 0x00FFFFFFu;
    if (requested & 0x80000000u) access |= KEY_READ;       // GENERIC_READ
    if (requested & 0x40000000u) access |= KEY_WRITE;      // GENERIC_WRITE
    if (requested & 0x20000000u) access |= KEY_EXECUTE;    // GENERIC_EXECUTE
    if (requested & 0x10000000u) access |= KEY_ALL_ACCESS; // GENERIC_ALL
    // kMaximumAllowed grants full rights in a writable hive and read rights otherwise.
    if (requested & kMaximumAllowed)
        access |= CanWriteHive(ref) ? KEY_ALL_ACCESS : static_cast<DWORD>(KEY_READ);
    return access & ~kMaximumAllowed;
}

int64_t FindChildKey(Session& s, int64_t parent, std::u16string_view name,
                     std::string* storedName) {
    Stmt q(s.Db(), "SELECT id, name FROM reg_keys WHERE parent = ?1 AND folded = ?2");
    q.Bind(1, parent).Bind(2, FoldedUtf8(name));
    // Zero means either not found or a failed query, and callers check s.Failed() to tell them
    // apart.
    if (!q.Step()) return 0;
    if (storedName) *storedName = q.Text(1);
    return q.Int(0);
}

bool KeyExists(Session& s, int64_t id) {
    Stmt q(s.Db(), "SELECT 1 FROM reg_keys WHERE id = ?1");
    return q.Bind(1, id).Step();
}

bool KeyIsReadable(Session& s, int64_t id) {
    Stmt q(s.Db(), "SELECT readable FROM reg_keys WHERE id = ?1");
    // A missing row counts as unreadable.
    return q.Bind(1, id).Step() && q.Int(0) != 0;
}

void TouchKey(Session& s, int64_t id) {
    // Called on a parent after a child is added or removed.
    Stmt(s.Db(), "UPDATE reg_keys SET last_write = ?1 WHERE id = ?2").Bind(1, NowMs()).Bind(2, id).Run();
}

namespace {

// The hive of the current user under HKEY_USERS, created the first time it is needed.
LONG UserHive(Session& s, KeyRef* out) {
    std::u16string user = UserName();
    std::string stored;
    int64_t id = FindChildKey(s, kUsersRootId, user, &stored);
    if (!id) {
        Transaction t(s);
        if (!t.Began()) return s.Error(ERROR_CANTWRITE);
        // The hive is looked up again inside the transaction, because another caller may have
        // created it after the first look.
        id = FindChildKey(s, kUsersRootId, user, &stored);
        if (!id) {
            Stmt ins(s.Db(), "INSERT INTO reg_keys(parent, name, folded, last_write) "
                             "VALUES(?1, ?2, ?3, ?4)");
            ins.Bind(1, static_cast<int64_t>(kUsersRootId)).Bind(2, Utf16ToUtf8(user))
                .Bind(3, FoldedUtf8(user)).Bind(4, NowMs());
            if (!ins.Run()) return s.Error(ERROR_CANTWRITE);
            id = s.LastInsertId();
            stored = Utf16ToUtf8(user);
        }
        if (!t.Commit()) return s.Error(ERROR_CANTWRITE);
    }
    out->id = id;
    out->hive = HiveKind::User;
    out->user = Utf8ToUtf16(stored);
    // The path uses the stored spelling of the user's name.
    out->path = u"HKEY_USERS\\" + out->user;
    return ERROR_SUCCESS;
}

LONG PredefinedKey(Session& s, HKEY key, KeyRef* out) {
    KeyRef ref;
    if (key == HKEY_LOCAL_MACHINE) {
        ref.id = kMachineRootId;
        ref.hive = HiveKind::Machine;
        ref.path = u"HKEY_LOCAL_MACHINE";
    } else if (key == HKEY_USERS) {
        ref.id = kUsersRootId;
        ref.hive = HiveKind::UsersRoot;
        ref.path = u"HKEY_USERS";
    } else if (key == HKEY_CURRENT_USER) {
        if (LONG rc = UserHive(s, &ref); rc != ERROR_SUCCESS) return rc;
    } else if (key == HKEY_CLASSES_ROOT) {
        // The machine's classes, as HKEY_LOCAL_MACHINE\Software\Classes.
        KeyRef machine{kMachineRootId, HiveKind::Machine, {}, u"HKEY_LOCAL_MACHINE", 0};
        std::string stored;
        int64_t software = FindChildKey(s, kMachineRootId, u"Software", &stored);
        // When the key exists, it is found without a transaction. Only a missing level triggers
        // the creating transaction below.
        int64_t classes = software ? FindChildKey(s, software, u"Classes", &stored) : 0;
        if (!classes) {
            Transaction t(s);
            if (!t.Began()) return s.Error(ERROR_CANTWRITE);
            int64_t parent = kMachineRootId;
            for (const char16_t* name : {u"Software", u"Classes"}) {
                // Each level is looked up again inside the transaction and inserted only if it is
                // still missing.
                int64_t id = FindChildKey(s, parent, name, nullptr);
                if (!id) {
                    Stmt ins(s.Db(), "INSERT INTO reg_keys(parent, name, folded, last_write) "
                                     "VALUES(?1, ?2, ?3, ?4)");
                    ins.Bind(1, parent).Bind(2, Utf16ToUtf8(name)).Bind(3, FoldedUtf8(name))
                        .Bind(4, NowMs());
                    if (!ins.Run()) return s.Error(ERROR_CANTWRITE);
                    id = s.LastInsertId();
                }
                parent = id;
            }
            if (!t.Commit()) return s.Error(ERROR_CANTWRITE);
            classes = parent;
        }
        // HKEY_CLASSES_ROOT carries the machine hive, so machine rules decide who may write it.
        ref = machine;
        ref.id = classes;
        ref.path = u"HKEY_LOCAL_MACHINE\\Software\\Classes";
    } else {
        return ERROR_INVALID_HANDLE;
    }
    // Predefined keys get full rights in a writable hive and read rights otherwise; a
    // non-administrator's HKEY_LOCAL_MACHINE gets KEY_READ.
    ref.access = CanWriteHive(ref) ? KEY_ALL_ACCESS : static_cast<DWORD>(KEY_READ);
    *out = std::move(ref);
    return ERROR_SUCCESS;
}

} // namespace

LONG ResolveKeyHandle(Session& s, HKEY key, KeyRef* out) {
    if (!s.Ok()) return s.Error(ERROR_CANTOPEN);
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_USERS || key == HKEY_CURRENT_USER ||
        key == HKEY_CLASSES_ROOT)
        return PredefinedKey(s, key, out);
    auto object = LookupHandleAs<RegistryKeyObject>(reinterpret_cast<HANDLE>(key),
                                                    ObjectKind::RegistryKey);
    // A handle from a different root generation is refused as invalid.
    if (!object || object->ref.generation != RootGeneration()) return ERROR_INVALID_HANDLE;
    // A handle whose key has since been deleted answers ERROR_KEY_DELETED.
    if (!KeyExists(s, object->ref.id)) return s.Error(ERROR_KEY_DELETED);
    *out = object->ref;
    return ERROR_SUCCESS;
}

// Drops one trailing backslash and refuses empty components. "A\B\" gives A and B, "A\\B" gives
// ERROR_INVALID_NAME, "\" gives ERROR_INVALID_NAME, and "" gives no names.
LONG SplitKeyPath(std::u16string_view path, std::vector<std::u16string>* names) {
    names->clear();
    if (path.empty()) return ERROR_SUCCESS;
    if (path.back() == u'\\') path.remove_suffix(1);
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos) end = path.size();
        if (end == start) return ERROR_INVALID_NAME;
        names->emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return ERROR_SUCCESS;
}

LONG WalkKeyPath(Session& s, const KeyRef& from, const std::vector<std::u16string>& names,
                 KeyRef* out) {
    KeyRef ref = from;
    for (const auto& name : names) {
        std::string stored;
        int64_t id = FindChildKey(s, ref.id, name, &stored);
        if (!id) return s.Error(ERROR_FILE_NOT_FOUND);
        std::u16string storedName = Utf8ToUtf16(stored);
        // A child of HKEY_USERS starts a user hive, and that child's stored name becomes the
        // hive's user.
        if (ref.hive == HiveKind::UsersRoot) {
            ref.hive = HiveKind::User;
            ref.user = storedName;
        }
        ref.id = id;
        ref.path += u'\\';
        ref.path += storedName;
    }
    *out = std::move(ref);
    return ERROR_SUCCESS;
}

HKEY NewKeyHandle(KeyRef ref) {
    // AddHandle's result is returned as the key. A null result is reported by HandOut as
    // ERROR_TOO_MANY_OPEN_FILES.
    return reinterpret_cast<HKEY>(AddHandle(std::make_shared<RegistryKeyObject>(std::move(ref))));
}

} // namespace plat::store
