// The registry in the store: typed values and the two-call pattern, case rules, rights per
// identity, unreadable keys, deletion rules, enumeration, handles and sharing between processes.
#include <cstring>
#include <string>
#include <vector>

#include "store_fixture.hpp"

namespace {

// Helpers shared by the registry tests. SetDword and GetDword are static so the child-process
// lambda, which captures nothing, can call them.
class RegistryTest : public StoreTest {
protected:
    // Opens or creates the key with full access. A failure is recorded by EXPECT_EQ but the handle
    // is still returned, and the disposition is ignored.
    HKEY Create(HKEY root, const char16_t* path) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  &disposition),
                  ERROR_SUCCESS);
        return key;
    }
    // Creates the key and closes it at once, only so that the key exists.
    void MakeKey(HKEY root, const char16_t* path) { RegCloseKey(Create(root, path)); }
    // Stores v's four bytes in host byte order.
    static LONG SetDword(HKEY key, const char16_t* name, DWORD v) {
        return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
    }
    // size starts at 4, so a longer value gives ERROR_MORE_DATA. A value of another type or size
    // turns a success into ERROR_INVALID_DATA; for example, a 2-byte REG_BINARY value fails this
    // way.
    static LONG GetDword(HKEY key, const char16_t* name, DWORD* v) {
        DWORD size = 4, type = 0;
        LONG rc = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(v), &size);
        if (rc == ERROR_SUCCESS && (type != REG_DWORD || size != 4)) return ERROR_INVALID_DATA;
        return rc;
    }
};

TEST_F(RegistryTest, ValuesKeepTypeAndBytesAndAnswerTheTwoCallPattern) {
    struct Case {
        const char16_t* name;
        DWORD type;
        std::vector<BYTE> bytes;
    };
    // The cases cover each value type, an unterminated string, empty data and the key's default
    // value.
    const Case cases[] = {
        {u"Text", REG_SZ, {'a', 0, 'b', 0, 'c', 0, 0, 0}},    // "abc" with its terminator
        {u"Unterminated", REG_SZ, {'x', 0, 'y', 0}},          // kept as given, nothing added
        {u"Count", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
        {u"Blob", REG_BINARY, {0, 1, 2, 0xFF, 0, 0xFE}},
        {u"List", REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
        {u"Wide", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
        {u"Empty", REG_BINARY, {}},
        {u"", REG_SZ, {'d', 0, 0, 0}}, // the key's default value
    };
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Values");
    // All values are written before any is read, so each read also shows that later writes left
    // earlier values alone.
    for (const auto& c : cases)
        ASSERT_EQ(RegSetValueExW(key, c.name, 0, c.type, c.bytes.data(),
                                 static_cast<DWORD>(c.bytes.size())),
                  ERROR_SUCCESS);
    for (const auto& c : cases) {
        // Narrows the name to chars for failure messages; this works because the names are ASCII.
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        DWORD type = 0, size = 0;
        // Passing no data buffer asks only for the type and the size.
        ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(size, c.bytes.size());
        // Four spare bytes filled with 0xCC act as a guard for any overrun.
        std::vector<BYTE> out(c.bytes.size() + 4, 0xCC);
        // Empty values are skipped because size - 1 would wrap around.
        if (!c.bytes.empty()) {
            // One byte short must give ERROR_MORE_DATA and the full size; for example, "Text"
            // asked with 7 comes back with 8.
            DWORD shortSize = static_cast<DWORD>(c.bytes.size() - 1);
            EXPECT_EQ(RegQueryValueExW(key, c.name, nullptr, nullptr, out.data(), &shortSize),
                      ERROR_MORE_DATA);
            EXPECT_EQ(shortSize, c.bytes.size());
        }
        size = static_cast<DWORD>(out.size());
        ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, out.data(), &size), ERROR_SUCCESS);
        EXPECT_EQ(size, c.bytes.size());
        EXPECT_EQ(std::vector<BYTE>(out.begin(), out.begin() + size), c.bytes);
        EXPECT_EQ(out[size], 0xCC); // nothing written past the value
    }
    DWORD size = 0;
    // A missing value gives ERROR_FILE_NOT_FOUND even when only its size is asked for.
    EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(key, u"Count"), ERROR_SUCCESS);
    // Deleting the value a second time fails; it is not silently accepted.
    EXPECT_EQ(RegDeleteValueW(key, u"Count"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(key, u"Count", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryTest, NamesMatchWithoutCaseAndComeBackAsCreated) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\CardSettings");
    ASSERT_EQ(SetDword(key, u"LangId", 0x0809), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, u"LANGID", 0x0409), ERROR_SUCCESS); // same value, overwritten
    RegCloseKey(key);

    HKEY again = nullptr;
    // Every part of the path is in a different case from the one it was created with.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\trelvo\\cardsettings", 0, KEY_READ,
                            &again),
              ERROR_SUCCESS);
    DWORD v = 0;
    EXPECT_EQ(GetDword(again, u"langid", &v), ERROR_SUCCESS);
    EXPECT_EQ(v, 0x0409u);
    // WCHAR converts straight to std::u16string here, so it is char16_t on this platform.
    WCHAR name[64];
    DWORD nameSize = 64, type = 0;
    ASSERT_EQ(RegEnumValueW(again, 0, name, &nameSize, nullptr, &type, nullptr, nullptr),
              ERROR_SUCCESS);
    // Enumeration returns the spelling of the first write, "LangId", even after the write with
    // "LANGID".
    EXPECT_EQ(std::u16string(name), u"LangId");
    RegCloseKey(again);

    HKEY software = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software", 0, KEY_READ, &software),
              ERROR_SUCCESS);
    nameSize = 64;
    ASSERT_EQ(RegEnumKeyExW(software, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // In the fresh root the only subkey of Software is the one created above. nameSize comes back
    // as 6 characters, without the terminator.
    EXPECT_EQ(std::u16string(name), u"Trelvo");
    EXPECT_EQ(nameSize, 6u);
    RegCloseKey(software);

    // Creating the same path in another case opens the existing key.
    DWORD disposition = 0;
    HKEY same = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TRELVO", 0, nullptr, 0, KEY_READ,
                              nullptr, &same, &disposition),
              ERROR_SUCCESS);
    // The open is reported as REG_OPENED_EXISTING_KEY rather than as a second key being created.
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(same);
}

TEST_F(RegistryTest, PathsTakeOneTrailingBackslashButNoEmptyNames) {
    MakeKey(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Paths");
    struct Case {
        const char16_t* path;
        LONG expected;
    };
    // One trailing backslash is accepted. A doubled backslash inside or at the end, or a leading
    // one, gives ERROR_INVALID_NAME. "Path" is not matched as a prefix of "Paths".
    const Case cases[] = {
        {u"Software\\Trelvo\\Paths", ERROR_SUCCESS},
        {u"Software\\Trelvo\\Paths\\", ERROR_SUCCESS},
        {u"Software\\Trelvo\\\\Paths", ERROR_INVALID_NAME},
        {u"Software\\Trelvo\\Paths\\\\", ERROR_INVALID_NAME},
        {u"\\Software\\Trelvo", ERROR_INVALID_NAME},
        {u"Software\\Trelvo\\Path", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, c.path, 0, KEY_READ, &key), c.expected);
        if (key) RegCloseKey(key);
        // The key is set exactly when the open succeeds, and left null otherwise.
        EXPECT_EQ(c.expected == ERROR_SUCCESS, key != nullptr);
    }
}

TEST_F(RegistryTest, StandardUserReadsMachineKeysButChangesOnlyHisOwnHive) {
    HKEY admin = Create(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Shared");
    ASSERT_EQ(SetDword(admin, u"Setting", 7), ERROR_SUCCESS);
    // Leaf exists, so the later refusal to delete it comes from rights, not from a missing key.
    MakeKey(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Shared\\Leaf");

    TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Shared", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD v = 0;
    EXPECT_EQ(GetDword(key, u"Setting", &v), ERROR_SUCCESS);
    EXPECT_EQ(v, 7u);
    // The read-only handle cannot write, and neither can the administrator's open handle once
    // the caller is a standard user.
    EXPECT_EQ(SetDword(key, u"Setting", 8), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetDword(admin, u"Setting", 8), ERROR_ACCESS_DENIED);
    RegCloseKey(key);

    // Each access mask that allows writing is refused at open time, and the output handle stays
    // null.
    for (DWORD access : {static_cast<DWORD>(KEY_WRITE), static_cast<DWORD>(KEY_ALL_ACCESS),
                         static_cast<DWORD>(KEY_SET_VALUE)}) {
        key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Shared", 0, access, &key),
                  ERROR_ACCESS_DENIED);
        EXPECT_EQ(key, nullptr);
    }
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\New", 0, nullptr, 0,
                              KEY_READ, nullptr, &key, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Shared\\Leaf"),
              ERROR_ACCESS_DENIED);
    // Writing a value directly on the HKEY_LOCAL_MACHINE root is refused as well.
    EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, u"Root", 1), ERROR_ACCESS_DENIED);

    // The user's own hive stays writable for a standard user.
    HKEY own = Create(HKEY_CURRENT_USER, u"SOFTWARE\\Trelvo");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(SetDword(own, u"UITYPE", 1), ERROR_SUCCESS);
    RegCloseKey(own);
    RegCloseKey(admin);

    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Shared", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(GetDword(key, u"Setting", &v), ERROR_SUCCESS);
    EXPECT_EQ(v, 7u); // the refused writes changed nothing
    RegCloseKey(key);
}

TEST_F(RegistryTest, EachUserHasAHiveOfHisOwn) {
    // The user name chooses which hive HKEY_CURRENT_USER maps to; the caller is still an
    // administrator here.
    TrvSetUserName(u"alice");
    HKEY key = Create(HKEY_CURRENT_USER, u"SOFTWARE\\Trelvo\\Lang");
    ASSERT_EQ(SetDword(key, u"LANGID", 0x0407), ERROR_SUCCESS);
    RegCloseKey(key);

    TrvSetUserName(u"bob");
    // Bob's hive does not have Alice's key.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Trelvo\\Lang", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    // Another user's hive is readable through HKEY_USERS but not writable by a standard user.
    ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, u"alice\\SOFTWARE\\Trelvo\\Lang", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD v = 0;
    EXPECT_EQ(GetDword(key, u"LANGID", &v), ERROR_SUCCESS);
    EXPECT_EQ(v, 0x0407u);
    RegCloseKey(key);
    // Once the caller is a standard user, even asking for KEY_SET_VALUE on Alice's hive is refused
    // at open time.
    TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
    EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, u"alice\\SOFTWARE\\Trelvo\\Lang", 0, KEY_SET_VALUE, &key),
              ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, UnreadableKeyRefusesOpeningAndDeletionButIsStillListed) {
    MakeKey(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Locked");
    // The caller is still an administrator, so this shows unreadability is refused regardless of
    // rights.
    ASSERT_EQ(TrvRegSetKeyReadable(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Locked", FALSE),
              ERROR_SUCCESS);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Locked", 0, KEY_READ, &key),
              ERROR_ACCESS_DENIED);
    // Creating an existing unreadable key would open it, so the create is refused too.
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Locked", 0, nullptr, 0,
                              KEY_READ, nullptr, &key, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Locked"), ERROR_ACCESS_DENIED);

    HKEY parent = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo", 0, KEY_READ, &parent),
              ERROR_SUCCESS);
    WCHAR name[32];
    DWORD nameSize = 32;
    // Enumerating the parent still lists the locked key by name.
    ASSERT_EQ(RegEnumKeyExW(parent, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"Locked");
    RegCloseKey(parent);

    // Making the key readable again lets the same delete succeed, which shows the earlier refusal
    // came only from the lock.
    ASSERT_EQ(TrvRegSetKeyReadable(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Locked", TRUE),
              ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Locked"), ERROR_SUCCESS);
}

TEST_F(RegistryTest, KeyWithSubkeysIsNotDeletedAndDeletedKeyFailsItsHandles) {
    HKEY parent = Create(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Tree");
    HKEY child = Create(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Tree\\Child");
    ASSERT_EQ(SetDword(parent, u"Kept", 1), ERROR_SUCCESS);

    // A key that still has subkeys cannot be deleted and gives ERROR_ACCESS_DENIED; its values
    // stay in place.
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Tree"), ERROR_ACCESS_DENIED);
    DWORD v = 0;
    EXPECT_EQ(GetDword(parent, u"Kept", &v), ERROR_SUCCESS);

    // The subkey name is relative to the parent handle and matched without regard to case.
    EXPECT_EQ(RegDeleteKeyW(parent, u"CHILD"), ERROR_SUCCESS);
    // Handles to a deleted key fail with ERROR_KEY_DELETED, yet closing them still succeeds.
    EXPECT_EQ(SetDword(child, u"Late", 1), ERROR_KEY_DELETED);
    EXPECT_EQ(GetDword(child, u"Late", &v), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(parent, u"Child"), ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Tree"), ERROR_SUCCESS);
    // After the parent itself is deleted, its still-open handle fails the same way.
    EXPECT_EQ(GetDword(parent, u"Kept", &v), ERROR_KEY_DELETED);
    RegCloseKey(parent);

    // A new key of the same name is a new key: the old handle does not reach it.
    HKEY reborn = Create(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Tree");
    // The re-created key starts empty, so the old value "Kept" is not found.
    EXPECT_EQ(GetDword(reborn, u"Kept", &v), ERROR_FILE_NOT_FOUND);
    RegCloseKey(reborn);
}

TEST_F(RegistryTest, EnumerationByIndexAndKeyInformation) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Enum");
    // The keys are created out of order and in mixed case. Enumeration must sort them without
    // regard to case: Alpha, Bravo, charlie, delta.
    for (const char16_t* sub : {u"delta", u"Alpha", u"charlie", u"Bravo"}) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(key, sub, 0, nullptr, 0, KEY_READ, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(k);
    }
    ASSERT_EQ(SetDword(key, u"second", 2), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, u"first-but-longer", 0, REG_BINARY,
                             reinterpret_cast<const BYTE*>("0123456789"), 10),
              ERROR_SUCCESS);

    const char16_t* expectedKeys[] = {u"Alpha", u"Bravo", u"charlie", u"delta"};
    WCHAR name[32];
    for (DWORD i = 0; i < 4; ++i) {
        DWORD nameSize = 32;
        FILETIME written{};
        ASSERT_EQ(RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, &written),
                  ERROR_SUCCESS);
        EXPECT_EQ(std::u16string(name), expectedKeys[i]);
        // A last-write time is filled in for each key.
        EXPECT_NE(written.dwHighDateTime, 0u);
    }
    DWORD nameSize = 32;
    // Index 4 is one past the last key.
    EXPECT_EQ(RegEnumKeyExW(key, 4, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    nameSize = 5; // "Alpha" needs 6 with its terminator
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);

    // Values come in the order they were created; a short data buffer gives the size.
    nameSize = 32;
    // Index 0 is "second", the DWORD written first. A 2-byte data buffer is too small, so the call
    // reports the 4 bytes it needs.
    DWORD type = 0, dataSize = 2;
    BYTE data[16];
    EXPECT_EQ(RegEnumValueW(key, 0, name, &nameSize, nullptr, &type, data, &dataSize),
              ERROR_MORE_DATA);
    EXPECT_EQ(dataSize, 4u);
    nameSize = 32;
    dataSize = sizeof data;
    ASSERT_EQ(RegEnumValueW(key, 1, name, &nameSize, nullptr, &type, data, &dataSize),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), u"first-but-longer");
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(dataSize, 10u);
    nameSize = 32;
    // Index 2 is past the two values, even with no buffers for the type or data.
    EXPECT_EQ(RegEnumValueW(key, 2, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);

    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
    ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr,
                               &values, &maxValueName, &maxValue, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 4u);
    // The longest subkey name is counted in characters without the terminator.
    EXPECT_EQ(maxSubKey, 7u); // "charlie"
    EXPECT_EQ(values, 2u);
    // 16 is the length of "first-but-longer". 10 is its binary data size, which is larger than the
    // DWORD's 4.
    EXPECT_EQ(maxValueName, 16u);
    EXPECT_EQ(maxValue, 10u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, HandlesThatAreNotOpenKeysAreRefused) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Trelvo");
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    DWORD v = 0;
    // A closed handle, null and an invented value are each refused by a query, a close and an open
    // of a subkey.
    for (HKEY bad : {key, static_cast<HKEY>(nullptr), reinterpret_cast<HKEY>(0x1234)}) {
        EXPECT_EQ(GetDword(bad, u"Any", &v), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
        HKEY out = nullptr;
        EXPECT_EQ(RegOpenKeyExW(bad, u"Software", 0, KEY_READ, &out), ERROR_INVALID_HANDLE);
    }
}

TEST_F(RegistryTest, ProcessesSeeEachOthersWrites) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Shared");
    ASSERT_EQ(SetDword(key, u"FromParent", 11), ERROR_SUCCESS);
    // The return codes 1, 2 and 3 show which step failed in the child; the fixture reports 255 if
    // the child does not exit normally.
    int child = InChildProcess([] {
        HKEY k = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Shared", 0, KEY_ALL_ACCESS,
                          &k) != ERROR_SUCCESS)
            return 1;
        DWORD v = 0;
        if (GetDword(k, u"FromParent", &v) != ERROR_SUCCESS || v != 11) return 2;
        return SetDword(k, u"FromChild", 22) == ERROR_SUCCESS ? 0 : 3;
    });
    EXPECT_EQ(child, 0);
    DWORD v = 0;
    // The parent's handle, opened before the fork, sees the value the child wrote.
    EXPECT_EQ(GetDword(key, u"FromChild", &v), ERROR_SUCCESS);
    EXPECT_EQ(v, 22u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ChangingTheRootOpensTheOtherRootsStore) {
    HKEY old = Create(HKEY_LOCAL_MACHINE, u"Software\\Trelvo");
    ASSERT_EQ(SetDword(old, u"Here", 1), ERROR_SUCCESS);
    // The second root is nested inside the first one's folder, so TearDown's remove_all also
    // removes it.
    std::string other = root_ + "/other";
    ASSERT_TRUE(TrvSetRoot(other.c_str()));
    ASSERT_TRUE(TrvCreateMachineRoot());
    HKEY key = nullptr;
    // The new root starts without the Trelvo key.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    // A handle of the old root reaches nothing in the new one, even where the ids match.
    HKEY fresh = Create(HKEY_LOCAL_MACHINE, u"Software\\Trelvo");
    DWORD v = 0;
    // After the root changes, the old handle is invalid, and the write does not land in the new
    // store's key of the same path.
    EXPECT_EQ(SetDword(old, u"Stray", 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GetDword(fresh, u"Stray", &v), ERROR_FILE_NOT_FOUND);
    RegCloseKey(fresh);
    RegCloseKey(old);
    // The new root's store is kept in the file system.db under it.
    EXPECT_TRUE(std::filesystem::exists(other + "/system.db"));
    // Switching back needs no TrvCreateMachineRoot, because the first root's store and keys are
    // still there.
    ASSERT_TRUE(TrvSetRoot(root_.c_str()));
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AnsiFormsConvertNamesAndTextThroughTheCodePage) {
    // The ANSI forms convert names and text through code page 1252 from here on.
    TrvSetAnsiCodePage(1252);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Caf\u00e9", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The literal is split so that "e" is not read as part of the \xdf escape. sizeof text is 6:
    // five characters and the terminator.
    const char text[] = "Gr\xfc\xdf" "e"; // "Grüße" in code page 1252, with its terminator
    ASSERT_EQ(RegSetValueExA(key, "Greeting", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                             sizeof text),
              ERROR_SUCCESS);
    // Stored as wide text...
    WCHAR wide[16] = {};
    DWORD size = sizeof wide;
    ASSERT_EQ(RegQueryValueExW(key, u"GREETING", nullptr, nullptr, reinterpret_cast<BYTE*>(wide),
                               &size),
              ERROR_SUCCESS);
    // 12 bytes: six UTF-16 units including the terminator.
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(std::u16string(wide), u"Gr\u00fc\u00dfe");
    // ...and read back through the code page, with the two-call pattern in ANSI bytes.
    char ansi[16] = {};
    // The short ANSI query reports 6 bytes in the code page, not the 12 bytes stored as wide text.
    size = 3;
    EXPECT_EQ(RegQueryValueExA(key, "Greeting", nullptr, nullptr, reinterpret_cast<BYTE*>(ansi),
                               &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    size = sizeof ansi;
    ASSERT_EQ(RegQueryValueExA(key, "Greeting", nullptr, nullptr, reinterpret_cast<BYTE*>(ansi),
                               &size),
              ERROR_SUCCESS);
    // The bytes come back the same as written, terminator included.
    EXPECT_EQ(std::string(ansi, size), std::string(text, sizeof text));
    RegCloseKey(key);

    HKEY parent = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Trelvo", 0, KEY_READ, &parent),
              ERROR_SUCCESS);
    char name[16];
    DWORD nameSize = sizeof name;
    ASSERT_EQ(RegEnumKeyExA(parent, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(std::string(name), "Caf\xe9");
    RegCloseKey(parent);
    // The 1252 byte name reaches the key that was created with U+00E9, and this delete also cleans
    // it up.
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Trelvo\\Caf\xe9"), ERROR_SUCCESS);
}

} // namespace
