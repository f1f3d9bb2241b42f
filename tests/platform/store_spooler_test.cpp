// The spooler's records in the store: drivers, printers and their levels, rights by identity,
// printer data and the monitor seam, forms, ports and monitors, sharing between processes.
#include <string>
#include <vector>

#include "store/database.hpp"
#include "store/printer_data_fallback.hpp"
#include "spooler_fixture.hpp"

namespace {

// Exercises the spooler calls that read and write printer records in the store, using the
// SpoolerTest fixture's helpers. Open and AddPrinter give handles, TwoCall returns the buffer a
// query fills, and TrvSetIdentity switches the caller between administrator and standard user.
// InChildProcess runs code in a second process, and PackedInside(buffer, pointer) is expected to
// be true for strings and records placed in the returned bytes. Tests read a structure from the
// start of a returned buffer and compare its strings through S. S turns a null string pointer into
// the text "<null>", so a missing field fails the comparison instead of being dereferenced.
std::u16string S(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(u"<null>"); }

// A settings record of the driver's size: 220 public bytes and 3104 private ones.
std::vector<BYTE> CardRecord(BYTE fill) {
    // 220 + 3104 = 3324 bytes, all set to the fill byte first; only the header is overwritten
    // below, so the private part keeps the fill and a later read can show whether those bytes were
    // stored.
    std::vector<BYTE> record(220 + 3104, fill);
    auto* dm = reinterpret_cast<DEVMODEW*>(record.data());
    // Zeroing the first sizeof(DEVMODEW) bytes leaves every header field not set below at zero
    // rather than fill, so only the version, sizes and orientation are announced.
    std::memset(dm, 0, sizeof(DEVMODEW));
    dm->dmSpecVersion = 0x401;
    dm->dmSize = 220;
    dm->dmDriverExtra = 3104;
    // dmFields names orientation alone, the single setting given a value.
    dm->dmFields = DM_ORIENTATION;
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    return record;
}

using SpoolerRecords = SpoolerTest;

// Levels 1, 2 and 3 of the driver record answer and level 4 is refused, all through one handle
// opened with use access only.
TEST_F(SpoolerRecords, DriverRecordGivesPlatformPathsAtEveryLevel) {
    HANDLE h = Open(PRINTER_ACCESS_USE);
    ASSERT_NE(h, nullptr);
    // call(level) returns a new callable that captures the handle and the level by value, so each
    // TwoCall gets a query fixed to one level.
    auto call = [&](DWORD level) {
        return [=](LPBYTE b, DWORD size, LPDWORD needed) {
            return GetPrinterDriverW(h, nullptr, level, b, size, needed);
        };
    };
    auto one = TwoCall(call(1));
    EXPECT_EQ(S(reinterpret_cast<DRIVER_INFO_1W*>(one.data())->pName), kDriver);

    auto three = TwoCall(call(3));
    auto* di = reinterpret_cast<DRIVER_INFO_3W*>(three.data());
    EXPECT_EQ(di->cVersion, 3u);
    EXPECT_EQ(S(di->pEnvironment), u"Windows x64");
    EXPECT_EQ(S(di->pDriverPath), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\TRVU.dll");
    EXPECT_EQ(S(di->pConfigFile), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\TRVUI.dll");
    EXPECT_EQ(S(di->pMonitorName), u"TRVMON");
    // The config path must sit inside the returned bytes, since strings are packed behind the
    // structure rather than pointing elsewhere.
    EXPECT_TRUE(PackedInside(three, di->pConfigFile));

    auto two = TwoCall(call(2));
    EXPECT_EQ(S(reinterpret_cast<DRIVER_INFO_2W*>(two.data())->pConfigFile),
              u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\TRVUI.dll");

    DWORD needed = 0;
    // A null buffer of size zero at level 4 fails on the level itself, reported as
    // ERROR_INVALID_LEVEL rather than as a short buffer.
    EXPECT_FALSE(GetPrinterDriverW(h, nullptr, 4, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
    ClosePrinter(h);

    // With null server and environment the directory query answers at level 1 with a bare string:
    // the x64 drivers folder, without the \3 folder of the version-3 paths above.
    auto dir = TwoCall([](LPBYTE b, DWORD size, LPDWORD needed) {
        return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, b, size, needed);
    });
    EXPECT_EQ(S(reinterpret_cast<LPCWSTR>(dir.data())), u"C:\\Windows\\System32\\spool\\drivers\\x64");
}

TEST_F(SpoolerRecords, PrinterLevelsPackTheirStringsAndRecordBehindTheStructure) {
    // Filled with 0x5A so the stored copy can be compared byte for byte with the record handed in.
    std::vector<BYTE> record = CardRecord(0x5A);
    HANDLE added = AddPrinter(u"Card Printer GB", u"FILE:", reinterpret_cast<DEVMODEW*>(record.data()));
    ASSERT_NE(added, nullptr);

    auto call = [&](DWORD level) {
        return [=](LPBYTE b, DWORD size, LPDWORD needed) {
            return GetPrinterW(added, level, b, size, needed);
        };
    };
    auto two = TwoCall(call(2));
    auto* pi = reinterpret_cast<PRINTER_INFO_2W*>(two.data());
    EXPECT_EQ(S(pi->pPrinterName), u"Card Printer GB");
    EXPECT_EQ(S(pi->pDriverName), kDriver);
    EXPECT_EQ(S(pi->pPortName), u"FILE:");
    // A local printer has no server name; the field stays null rather than holding an empty
    // string.
    EXPECT_EQ(pi->pServerName, nullptr);
    EXPECT_TRUE(pi->Attributes & PRINTER_ATTRIBUTE_LOCAL);
    ASSERT_NE(pi->pDevMode, nullptr);
    EXPECT_TRUE(PackedInside(two, pi->pDevMode));
    EXPECT_TRUE(PackedInside(two, pi->pPortName));
    // The 3324-byte record is kept as 3328 bytes, the last four zero.
    const BYTE* stored = reinterpret_cast<const BYTE*>(pi->pDevMode);
    EXPECT_EQ(std::vector<BYTE>(stored, stored + record.size()), record);
    EXPECT_EQ(std::vector<BYTE>(stored + 3324, stored + 3328), std::vector<BYTE>(4, 0));
    // At least the structure plus the padded record, that is 3328 bytes beyond
    // sizeof(PRINTER_INFO_2W), before any strings are counted.
    EXPECT_GE(two.size(), sizeof(PRINTER_INFO_2W) + 3328);

    auto one = TwoCall(call(1));
    auto* p1 = reinterpret_cast<PRINTER_INFO_1W*>(one.data());
    EXPECT_EQ(S(p1->pName), u"Card Printer GB");
    // Level 1's description joins the name and the driver with commas and ends in a trailing
    // comma, e.g. "Card Printer GB," then the driver name then ",".
    EXPECT_EQ(S(p1->pDescription), std::u16string(u"Card Printer GB,") + kDriver + u",");
    auto four = TwoCall(call(4));
    EXPECT_EQ(S(reinterpret_cast<PRINTER_INFO_4W*>(four.data())->pPrinterName), u"Card Printer GB");
    auto five = TwoCall(call(5));
    EXPECT_EQ(S(reinterpret_cast<PRINTER_INFO_5W*>(five.data())->pPortName), u"FILE:");

    DWORD needed = 0;
    EXPECT_FALSE(GetPrinterW(added, 3, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
    ClosePrinter(added);
}

// A stored record is read by the bytes its own size fields announce: one that does not hold them
// (a damaged store, a writer other than the layer) is handed out as none, by the printer and by
// the jobs that take it over.
TEST_F(SpoolerRecords, StoredRecordThatDoesNotHoldItsSizeIsHandedOutAsNone) {
    // Builds the test record, then rewrites its two size fields and cuts or pads it to bytes, so
    // the announced size and the real length can disagree.
    auto withSizes = [](size_t bytes, WORD size, WORD extra) {
        std::vector<BYTE> record = CardRecord(0x5A);
        auto* dm = reinterpret_cast<DEVMODEW*>(record.data());
        dm->dmSize = size;
        dm->dmDriverExtra = extra;
        record.resize(bytes);
        return record;
    };
    // Each case gives the bytes written to the store and whether a level-2 read should still give
    // a record. 40 bytes cannot hold the 220-byte header, and 320 bytes fall short of the 3324
    // announced. dmSize 20 with 3104 extra fits in 3324 bytes yet is below the smallest header.
    // dmSize 2000 with no extra also fits in 3324 bytes and is refused only for exceeding 1024.
    struct Case {
        const char* what;
        std::vector<BYTE> stored;
        bool handedOut;
    } cases[] = {
        {"whole", CardRecord(0x5A), true},
        {"shorter than its header", withSizes(40, 220, 3104), false},
        {"shorter than its private part", withSizes(220 + 100, 220, 3104), false},
        {"public part below the fields every record has", withSizes(3324, 20, 3104), false},
        {"public part above 1024 bytes", withSizes(3324, 2000, 0), false},
    };
    // Writes the blob straight into the store through a session, bypassing the spooler, and
    // returns false if the session or the statement fails; s.Ok() is checked first, so a session
    // that did not open binds nothing.
    auto store = [](const char* sql, const std::vector<BYTE>& record, int64_t id) {
        plat::store::Session s;
        plat::store::Stmt up(s.Db(), sql);
        return s.Ok() && up.BindBlob(1, record.data(), record.size()).Bind(2, id).Run();
    };
    // Added without a record; each case then replaces the stored one directly.
    HANDLE h = AddPrinter(u"Damaged", u"FILE:", nullptr);
    ASSERT_NE(h, nullptr);
    for (const Case& c : cases) {
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"card"), nullptr, const_cast<LPWSTR>(u"RAW")};
        // A job is started so its row exists in the jobs table and can take the damaged record
        // too.
        DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
        ASSERT_NE(job, 0u) << c.what;
        // The bound 1 only makes the ?2 condition true, which lets one two-parameter helper serve
        // both statements.
        ASSERT_TRUE(store("UPDATE printers SET devmode = ?1 WHERE name = 'Damaged' AND ?2", c.stored, 1));
        ASSERT_TRUE(store("UPDATE jobs SET devmode = ?1 WHERE id = ?2", c.stored, job));

        auto two = TwoCall([&](LPBYTE b, DWORD size, LPDWORD needed) { return GetPrinterW(h, 2, b, size, needed); });
        auto* pi = reinterpret_cast<PRINTER_INFO_2W*>(two.data());
        // Printer and job reads must agree: a record failing the size checks is given as a null
        // pointer, not as truncated or overlong bytes.
        EXPECT_EQ(pi->pDevMode != nullptr, c.handedOut) << c.what;
        auto record = TwoCall([&](LPBYTE b, DWORD size, LPDWORD needed) { return GetJobW(h, job, 2, b, size, needed); });
        EXPECT_EQ(reinterpret_cast<JOB_INFO_2W*>(record.data())->pDevMode != nullptr, c.handedOut) << c.what;
        // The job is ended and deleted so the next case starts its own job on the same printer.
        EndDocPrinter(h);
        SetJobW(h, job, 0, nullptr, JOB_CONTROL_DELETE);
    }
    ClosePrinter(h);
}

TEST_F(SpoolerRecords, AddingAPrinterChecksNameDriverPortAndRights) {
    struct Case {
        const char16_t* name;
        const char16_t* driver;
        const char16_t* port;
        int identity;
        DWORD error;
    };
    // Each case keeps every field valid but one, so the expected error shows which check refused
    // it; the last case keeps all fields valid and changes only the identity.
    const Case cases[] = {
        {kPrinter, kDriver, u"FILE:", TRV_IDENTITY_ADMINISTRATOR, ERROR_PRINTER_ALREADY_EXISTS},
        {u"CARD PRINTER ga", kDriver, u"FILE:", TRV_IDENTITY_ADMINISTRATOR,
         ERROR_PRINTER_ALREADY_EXISTS},
        {u"New", u"Trelvo Unknown (V2)", u"FILE:", TRV_IDENTITY_ADMINISTRATOR,
         ERROR_UNKNOWN_PRINTER_DRIVER},
        {u"New", kDriver, u"USB009", TRV_IDENTITY_ADMINISTRATOR, ERROR_UNKNOWN_PORT},
        {u"Bad,Name", kDriver, u"FILE:", TRV_IDENTITY_ADMINISTRATOR, ERROR_INVALID_PRINTER_NAME},
        {u"Bad\\Name", kDriver, u"FILE:", TRV_IDENTITY_ADMINISTRATOR, ERROR_INVALID_PRINTER_NAME},
        {u"New", kDriver, u"FILE:", TRV_IDENTITY_STANDARD_USER, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        TrvSetIdentity(c.identity);
        PRINTER_INFO_2W pi{};
        pi.pPrinterName = const_cast<LPWSTR>(c.name);
        pi.pDriverName = const_cast<LPWSTR>(c.driver);
        pi.pPortName = const_cast<LPWSTR>(c.port);
        // Cleared first so an error left by an earlier case cannot satisfy the check.
        SetLastError(0);
        EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi)), nullptr);
        // The message shows the first three code units of the name narrowed to char, which is
        // enough to tell these ASCII names apart.
        EXPECT_EQ(GetLastError(), c.error) << std::string(c.name, c.name + 3);
    }
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    DWORD needed = 0, returned = 0;
    // The first call only learns the buffer size; its return value is ignored.
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &returned);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed,
                              &returned));
    EXPECT_EQ(returned, 1u); // nothing was added by the refused calls
}

TEST_F(SpoolerRecords, OpenPrinterGrantsRightsByIdentity) {
    struct Case {
        int identity;
        DWORD requested;
        bool granted;
    };
    // A standard user gets use and read access, and a request of 0 is granted as use; a request
    // for administer, directly or through all-access or GENERIC_ALL, is refused.
    const Case cases[] = {
        {TRV_IDENTITY_ADMINISTRATOR, PRINTER_ALL_ACCESS, true},
        {TRV_IDENTITY_ADMINISTRATOR, PRINTER_ACCESS_ADMINISTER, true},
        {TRV_IDENTITY_ADMINISTRATOR, PRINTER_ACCESS_USE, true},
        {TRV_IDENTITY_STANDARD_USER, PRINTER_ACCESS_USE, true},
        {TRV_IDENTITY_STANDARD_USER, PRINTER_READ, true},
        {TRV_IDENTITY_STANDARD_USER, 0, true}, // no defaults: use
        {TRV_IDENTITY_STANDARD_USER, PRINTER_ALL_ACCESS, false},
        {TRV_IDENTITY_STANDARD_USER, PRINTER_ACCESS_ADMINISTER, false},
        {TRV_IDENTITY_STANDARD_USER, 0x10000000u /*GENERIC_ALL*/, false},
    };
    for (const auto& c : cases) {
        TrvSetIdentity(c.identity);
        SetLastError(0);
        HANDLE h = Open(c.requested);
        EXPECT_EQ(h != nullptr, c.granted) << c.identity << " " << std::hex << c.requested;
        // Refused cases check the error code, and SetLastError(0) above means the refusal itself
        // must have set it.
        if (!c.granted) EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        if (h) ClosePrinter(h);
    }
    HANDLE h = nullptr;
    // An unknown name fails with ERROR_INVALID_PRINTER_NAME, and an arbitrary value passed as a
    // handle fails with ERROR_INVALID_HANDLE instead of being used.
    EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"No Such Printer"), &h, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
    EXPECT_FALSE(ClosePrinter(reinterpret_cast<HANDLE>(0x4444)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(SpoolerRecords, PrinterDataAnswersTwoCallNotFoundAndRights) {
    HANDLE admin = Open(PRINTER_ALL_ACCESS);
    ASSERT_NE(admin, nullptr);
    // "OK" in UTF-16 with its terminator: six bytes, the length every size check below expects.
    const BYTE text[] = {'O', 0, 'K', 0, 0, 0};
    ASSERT_EQ(SetPrinterDataW(admin, const_cast<LPWSTR>(u"RS_FWVersion"), REG_SZ,
                              const_cast<BYTE*>(text), sizeof text),
              ERROR_SUCCESS);
    DWORD value = 0x12345678;
    ASSERT_EQ(SetPrinterDataW(admin, const_cast<LPWSTR>(u"bDebug"), REG_DWORD,
                              reinterpret_cast<BYTE*>(&value), 4),
              ERROR_SUCCESS);

    DWORD type = 0, needed = 0;
    BYTE out[16] = {};
    // Value names match regardless of case; a 2-byte buffer is too small, so ERROR_MORE_DATA comes
    // back with needed set to the full 6.
    EXPECT_EQ(GetPrinterDataW(admin, const_cast<LPWSTR>(u"rs_fwversion"), &type, out, 2, &needed),
              ERROR_MORE_DATA);
    EXPECT_EQ(needed, sizeof text);
    EXPECT_EQ(GetPrinterDataW(admin, const_cast<LPWSTR>(u"RS_FWVersion"), &type, out, sizeof out,
                              &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::vector<BYTE>(out, out + needed), std::vector<BYTE>(text, text + sizeof text));
    EXPECT_EQ(GetPrinterDataW(admin, const_cast<LPWSTR>(u"Missing"), &type, out, sizeof out,
                              &needed),
              ERROR_FILE_NOT_FOUND);

    // Enumeration in the order written, with the sizes of the largest name and value first.
    DWORD nameNeeded = 0, dataNeeded = 0;
    // Index 0 with no buffers reports the largest sizes over all values. The name "RS_FWVersion"
    // is 12 characters plus a terminator, 26 bytes, and the largest data is the 6-byte text rather
    // than the 4-byte DWORD.
    EXPECT_EQ(EnumPrinterDataW(admin, 0, nullptr, 0, &nameNeeded, &type, nullptr, 0, &dataNeeded),
              ERROR_MORE_DATA);
    EXPECT_EQ(nameNeeded, sizeof(u"RS_FWVersion"));
    EXPECT_EQ(dataNeeded, sizeof text);
    // The name buffer's size is passed in bytes, 64 here, not in characters.
    WCHAR name[32];
    EXPECT_EQ(EnumPrinterDataW(admin, 1, name, sizeof name, &nameNeeded, &type, out, sizeof out,
                               &dataNeeded),
              ERROR_SUCCESS);
    EXPECT_EQ(S(name), u"bDebug");
    // Two values were written, so index 2 is past the end.
    EXPECT_EQ(EnumPrinterDataW(admin, 2, name, sizeof name, &nameNeeded, &type, out, sizeof out,
                               &dataNeeded),
              ERROR_NO_MORE_ITEMS);

    // A standard user reads but neither writes nor deletes; so does an administrator's handle
    // opened for use only.
    TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
    HANDLE user = Open(PRINTER_ACCESS_USE);
    ASSERT_NE(user, nullptr);
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    HANDLE adminUse = Open(PRINTER_ACCESS_USE);
    // Both handles must follow the same rules, and each is closed inside the loop, so neither is
    // used afterwards.
    for (HANDLE h : {user, adminUse}) {
        EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"bDebug"), &type, out, 4, &needed),
                  ERROR_SUCCESS);
        EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"bDebug"), REG_DWORD,
                                  reinterpret_cast<BYTE*>(&value), 4),
                  ERROR_ACCESS_DENIED);
        EXPECT_EQ(DeletePrinterDataW(h, const_cast<LPWSTR>(u"bDebug")), ERROR_ACCESS_DENIED);
        ClosePrinter(h);
    }
    // Only the full-access handle may delete; a second delete of the same name finds nothing.
    EXPECT_EQ(DeletePrinterDataW(admin, const_cast<LPWSTR>(u"bDebug")), ERROR_SUCCESS);
    EXPECT_EQ(DeletePrinterDataW(admin, const_cast<LPWSTR>(u"bDebug")), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetPrinterDataW(reinterpret_cast<HANDLE>(0x4444), const_cast<LPWSTR>(u"bDebug"),
                              &type, out, 4, &needed),
              ERROR_INVALID_HANDLE);
    ClosePrinter(admin);
}

// Values listed for administrators are read only through a handle with administer access; an
// enumeration through another handle names them without their data.
TEST_F(SpoolerRecords, SecretValuesAreReadOnlyByAdministrators) {
    HKEY key = nullptr;
    // The list of administrator-only values is written to the registry under the print control key
    // before the value itself is stored.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TRV_PRINT_CONTROL_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    // A REG_MULTI_SZ: the literal's own terminator follows the last \0, giving the double null
    // that ends the list, and sizeof counts it.
    const char16_t list[] = u"Other\0GeneralCommand\0";
    ASSERT_EQ(RegSetValueExW(key, u"AdministratorPrinterData", 0, REG_MULTI_SZ,
                             reinterpret_cast<const BYTE*>(list), sizeof list),
              ERROR_SUCCESS);
    RegCloseKey(key);
    HANDLE admin = Open(PRINTER_ALL_ACCESS);
    const BYTE secret[] = {'P', 'W', 'D'};
    ASSERT_EQ(SetPrinterDataW(admin, const_cast<LPWSTR>(u"GeneralCommand"), REG_BINARY, const_cast<BYTE*>(secret),
                              sizeof secret),
              ERROR_SUCCESS);
    TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
    HANDLE user = Open(PRINTER_ACCESS_USE);
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    DWORD type = 0, needed = 0;
    BYTE out[8] = {};
    // The lower-case spelling is refused too, so the list is matched without regard to case.
    EXPECT_EQ(GetPrinterDataW(user, const_cast<LPWSTR>(u"generalcommand"), &type, out, sizeof out, &needed),
              ERROR_ACCESS_DENIED);
    WCHAR name[32];
    DWORD nameNeeded = 0;
    // Enumeration still names the value but reports needed as 0, so its data never reaches the use
    // handle.
    EXPECT_EQ(EnumPrinterDataW(user, 0, name, sizeof name, &nameNeeded, &type, out, sizeof out, &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(S(name), u"GeneralCommand");
    EXPECT_EQ(needed, 0u);
    // Through the full-access handle the same value reads back as the three bytes written.
    EXPECT_EQ(GetPrinterDataW(admin, const_cast<LPWSTR>(u"GeneralCommand"), &type, out, sizeof out, &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(std::vector<BYTE>(out, out + needed), std::vector<BYTE>(secret, secret + sizeof secret));
    ClosePrinter(user);
    ClosePrinter(admin);
}

TEST_F(SpoolerRecords, ValuesNotStoredAreOfferedToTheMonitorSeam) {
    HANDLE admin = Open(PRINTER_ALL_ACCESS);
    DWORD stored = 1;
    SetPrinterDataW(admin, const_cast<LPWSTR>(u"Stored"), REG_DWORD, reinterpret_cast<BYTE*>(&stored), 4);
    std::u16string askedPrinter, askedValue;
    int calls = 0;
    // The seam is called for a value the store does not hold. The lambda records the printer and
    // value it was asked for and counts the calls. It sets needed before checking the size, so a
    // short buffer still learns the 4. It captures locals by reference, so it is removed before
    // the test ends.
    plat::SetPrinterDataFallback([&](HANDLE, const std::u16string& printer,
                                     const std::u16string& value, LPDWORD type, LPBYTE data,
                                     DWORD size, LPDWORD needed) -> DWORD {
        ++calls;
        askedPrinter = printer;
        askedValue = value;
        *needed = 4;
        if (size < 4) return ERROR_MORE_DATA;
        if (type) *type = REG_DWORD;
        DWORD answer = 77;
        std::memcpy(data, &answer, 4);
        return ERROR_SUCCESS;
    });
    DWORD type = 0, needed = 0, out = 0;
    EXPECT_EQ(GetPrinterDataW(admin, const_cast<LPWSTR>(u"ReadRastelStatus"), &type,
                              reinterpret_cast<BYTE*>(&out), 4, &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(out, 77u);
    // The seam receives the name of the printer the handle was opened on, alongside the handle
    // itself.
    EXPECT_EQ(askedPrinter, kPrinter);
    EXPECT_EQ(askedValue, u"ReadRastelStatus");
    EXPECT_EQ(GetPrinterDataW(admin, const_cast<LPWSTR>(u"Stored"), &type,
                              reinterpret_cast<BYTE*>(&out), 4, &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(out, 1u);
    EXPECT_EQ(calls, 1); // a stored value never reaches the monitor

    // The ANSI form asks the monitor once for a request that fits, and gives text as ANSI bytes.
    const BYTE text[] = {'V', 0, '2', 0, 0, 0};
    SetPrinterDataW(admin, const_cast<LPWSTR>(u"RS_FWVersion"), REG_SZ, const_cast<BYTE*>(text), 6);
    char version[8] = {};
    EXPECT_EQ(GetPrinterDataA(admin, const_cast<LPSTR>("RS_FWVersion"), &type,
                              reinterpret_cast<BYTE*>(version), sizeof version, &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(needed, 3u);
    EXPECT_EQ(std::string(version), "V2");
    // Reset so the count covers only the ANSI request for a value that is not stored.
    calls = 0;
    EXPECT_EQ(GetPrinterDataA(admin, const_cast<LPSTR>("ReadIdentity"), &type,
                              reinterpret_cast<BYTE*>(&out), 4, &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(calls, 1);

    // Clearing the seam, which also drops its references to this test's locals, leaves a value
    // that is not stored as simply not found.
    plat::SetPrinterDataFallback(nullptr);
    EXPECT_EQ(GetPrinterDataW(admin, const_cast<LPWSTR>(u"ReadRastelStatus"), &type,
                              reinterpret_cast<BYTE*>(&out), 4, &needed),
              ERROR_FILE_NOT_FOUND);
    ClosePrinter(admin);
}

TEST_F(SpoolerRecords, FormsListTheStandardSizesThenTheAddedOnes) {
    HANDLE admin = Open(PRINTER_ALL_ACCESS);
    FORM_INFO_1W card{};
    // Sizes are in thousandths of a millimetre: 85600 by 54000 is 85.6 mm by 54 mm, and the
    // imageable area covers the whole card.
    card.Flags = FORM_PRINTER;
    card.pName = const_cast<LPWSTR>(u"CR80 Card 85.6mm x 54mm");
    card.Size = {85600, 54000};
    card.ImageableArea = {0, 0, 85600, 54000};
    ASSERT_TRUE(AddFormW(admin, 1, reinterpret_cast<LPBYTE>(&card)));
    // A second add of the same name is refused as existing rather than replacing the form.
    EXPECT_FALSE(AddFormW(admin, 1, reinterpret_cast<LPBYTE>(&card)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));

    auto all = TwoCall([&](LPBYTE b, DWORD size, LPDWORD needed) {
        DWORD returned = 0;
        return EnumFormsW(admin, 1, b, size, needed, &returned);
    });
    auto* forms = reinterpret_cast<FORM_INFO_1W*>(all.data());
    DWORD needed = 0, count = 0;
    // Called again on the filled buffer only to learn the count, which the TwoCall callable keeps
    // in a local and drops.
    ASSERT_TRUE(EnumFormsW(admin, 1, all.data(), static_cast<DWORD>(all.size()), &needed, &count));
    // Standard paper sizes (thousandths of a millimetre) at their standard positions.
    struct Expected {
        const char16_t* name;
        size_t position;
        LONG cx, cy;
    };
    const Expected expected[] = {
        {u"Letter", 1, 215900, 279400},       {u"Legal", 5, 215900, 355600},
        {u"Executive", 7, 184150, 266700},    {u"A4", 9, 210000, 297000},
        {u"A5", 11, 148000, 210000},          {u"B5 (JIS)", 13, 182000, 257000},
        {u"Envelope #10", 20, 104775, 241300}, {u"Envelope DL", 27, 110000, 220000},
        {u"Envelope C5", 28, 162000, 229000},
    };
    for (const auto& e : expected) {
        // Positions count from 1, so position - 1 indexes the array; the assertion keeps that
        // index below count before it is used.
        ASSERT_LT(e.position - 1, count);
        const FORM_INFO_1W& f = forms[e.position - 1];
        EXPECT_EQ(S(f.pName), e.name);
        EXPECT_EQ(f.Flags, static_cast<DWORD>(FORM_BUILTIN));
        EXPECT_EQ(f.Size.cx, e.cx);
        EXPECT_EQ(f.Size.cy, e.cy);
    }
    bool a6 = false;
    // A6 is looked for by name alone, at whatever position it holds.
    for (DWORD i = 0; i < count; ++i)
        if (S(forms[i].pName) == u"A6") a6 = forms[i].Size.cx == 105000 && forms[i].Size.cy == 148000;
    EXPECT_TRUE(a6);
    // Added forms follow the standard ones, so the card comes last and keeps the FORM_PRINTER flag
    // it was added with.
    const FORM_INFO_1W& last = forms[count - 1];
    EXPECT_EQ(S(last.pName), u"CR80 Card 85.6mm x 54mm");
    EXPECT_EQ(last.Flags, static_cast<DWORD>(FORM_PRINTER));
    EXPECT_EQ(last.ImageableArea.right, 85600);

    FORM_INFO_1W bad = card;
    bad.pName = const_cast<LPWSTR>(u"Too Wide Area");
    // 90000 reaches past the 85600 width, so the area no longer fits the paper.
    bad.ImageableArea.right = 90000;
    EXPECT_FALSE(AddFormW(admin, 1, reinterpret_cast<LPBYTE>(&bad)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FORM_SIZE));
    // A standard size cannot be deleted, even through a full-access handle.
    EXPECT_FALSE(DeleteFormW(admin, const_cast<LPWSTR>(u"A4")));

    TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
    HANDLE user = Open(PRINTER_ACCESS_USE);
    card.pName = const_cast<LPWSTR>(u"User Form");
    EXPECT_FALSE(AddFormW(user, 1, reinterpret_cast<LPBYTE>(&card)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    auto one = TwoCall([&](LPBYTE b, DWORD size, LPDWORD n) {
        // A use handle can still read a form, again found by a case-insensitive name.
        return GetFormW(user, const_cast<LPWSTR>(u"cr80 card 85.6mm x 54mm"), 1, b, size, n);
    });
    EXPECT_EQ(reinterpret_cast<FORM_INFO_1W*>(one.data())->Size.cy, 54000);
    ClosePrinter(user);
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    EXPECT_TRUE(DeleteFormW(admin, const_cast<LPWSTR>(u"CR80 Card 85.6mm x 54mm")));
    ClosePrinter(admin);
}

TEST_F(SpoolerRecords, SetPrinterChangesTheRecordAndPortStatusShowsInThePrinter) {
    HANDLE admin = Open(PRINTER_ALL_ACCESS);
    auto info = TwoCall([&](LPBYTE b, DWORD size, LPDWORD n) { return GetPrinterW(admin, 2, b, size, n); });
    auto* pi = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    // The fixture's printer starts without a record, so the level-2 read gives a null pointer.
    EXPECT_EQ(pi->pDevMode, nullptr);
    std::vector<BYTE> record = CardRecord(0x11);
    // The returned buffer is edited in place and handed back with pDevMode pointing at a local
    // record; the other fields keep what was read.
    pi->pDevMode = reinterpret_cast<DEVMODEW*>(record.data());
    pi->pComment = const_cast<LPWSTR>(u"front desk");
    pi->Attributes |= PRINTER_ATTRIBUTE_SHARED;
    ASSERT_TRUE(SetPrinterW(admin, 2, info.data(), 0));

    auto after = TwoCall([&](LPBYTE b, DWORD size, LPDWORD n) { return GetPrinterW(admin, 2, b, size, n); });
    auto* pa = reinterpret_cast<PRINTER_INFO_2W*>(after.data());
    EXPECT_EQ(S(pa->pComment), u"front desk");
    EXPECT_TRUE(pa->Attributes & PRINTER_ATTRIBUTE_SHARED);
    ASSERT_NE(pa->pDevMode, nullptr);
    // Offset 300 lies past the 220-byte header, in the private part, so finding the fill 0x11
    // there shows the private bytes were stored too.
    EXPECT_EQ(reinterpret_cast<BYTE*>(pa->pDevMode)[300], 0x11);

    ASSERT_TRUE(SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_PAUSE));
    PORT_INFO_3W offline{PORT_STATUS_OFFLINE, nullptr, PORT_STATUS_TYPE_ERROR};
    // The printer uses the FILE: port, so marking that port offline shows in the printer's status
    // next to its own pause.
    ASSERT_TRUE(SetPortW(nullptr, const_cast<LPWSTR>(u"FILE:"), 3, reinterpret_cast<LPBYTE>(&offline)));
    after = TwoCall([&](LPBYTE b, DWORD size, LPDWORD n) { return GetPrinterW(admin, 2, b, size, n); });
    EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(after.data())->Status,
              static_cast<DWORD>(PRINTER_STATUS_PAUSED | PRINTER_STATUS_OFFLINE));

    PORT_INFO_3W clear{0, nullptr, 0};
    ASSERT_TRUE(SetPortW(nullptr, const_cast<LPWSTR>(u"FILE:"), 3, reinterpret_cast<LPBYTE>(&clear)));
    ASSERT_TRUE(SetPrinterW(admin, 0, nullptr, PRINTER_CONTROL_RESUME));
    after = TwoCall([&](LPBYTE b, DWORD size, LPDWORD n) { return GetPrinterW(admin, 2, b, size, n); });
    // With the port cleared and the printer resumed, no status bit remains.
    EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(after.data())->Status, 0u);

    HANDLE use = Open(PRINTER_ACCESS_USE);
    // Pausing needs administer access, so a use handle is refused.
    EXPECT_FALSE(SetPrinterW(use, 0, nullptr, PRINTER_CONTROL_PAUSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ClosePrinter(use);
    ClosePrinter(admin);
}

TEST_F(SpoolerRecords, DeletedPrinterLeavesTheListAndFailsItsHandles) {
    HANDLE admin = Open(PRINTER_ALL_ACCESS);
    HANDLE other = Open(PRINTER_ACCESS_USE);
    DWORD v = 1;
    // A value is stored first so the later re-add can show that it did not survive.
    SetPrinterDataW(admin, const_cast<LPWSTR>(u"Forms"), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
    TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
    HANDLE user = Open(PRINTER_ACCESS_USE);
    EXPECT_FALSE(DeletePrinter(user));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ClosePrinter(user);
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    ASSERT_TRUE(DeletePrinter(admin));
    DWORD needed = 0, type = 0;
    // The handle opened before the delete is still accepted, but both calls through it report
    // ERROR_PRINTER_DELETED.
    EXPECT_FALSE(GetPrinterW(other, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINTER_DELETED));
    EXPECT_EQ(GetPrinterDataW(other, const_cast<LPWSTR>(u"Forms"), &type,
                              reinterpret_cast<BYTE*>(&v), 4, &needed),
              ERROR_PRINTER_DELETED);
    // Preset to 9 so the check sees a count actually written as 0; with no printers left, a null
    // buffer succeeds.
    DWORD returned = 9;
    EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned));
    EXPECT_EQ(returned, 0u);
    ClosePrinter(other);
    ClosePrinter(admin);

    // A new printer of the same name starts without the old one's data.
    HANDLE again = AddPrinter(kPrinter, u"FILE:", nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetPrinterDataW(again, const_cast<LPWSTR>(u"Forms"), &type,
                              reinterpret_cast<BYTE*>(&v), 4, &needed),
              ERROR_FILE_NOT_FOUND);
    ClosePrinter(again);
}

TEST_F(SpoolerRecords, PortsAreKnownByTheKindTheirNameGives) {
    struct Case {
        const char16_t* name;
        bool added;
        DWORD kind;
        const char16_t* address;
        DWORD number;
    };
    // Each accepted name gives a kind, an address and a number. A path or FILE: is a file port,
    // USB and LPT take their digits as the number, IP_ takes the rest as the address with port
    // 9100, and host:port splits at the colon. The refused names are a bare word, a port number of
    // 99999, an address with ';' and USB without digits.
    const Case cases[] = {
        {u"FILE:", true, TRV_PORT_FILE, u"", 0},
        {u"/tmp/cards.prn", true, TRV_PORT_FILE, u"/tmp/cards.prn", 0},
        {u"C:\\out\\cards.prn", true, TRV_PORT_FILE, u"C:\\out\\cards.prn", 0},
        {u"USB001", true, TRV_PORT_USB, u"", 1},
        {u"LPT2:", true, TRV_PORT_PARALLEL, u"", 2},
        {u"IP_192.168.10.20", true, TRV_PORT_TCP, u"192.168.10.20", 9100},
        {u"cards.example:9101", true, TRV_PORT_TCP, u"cards.example", 9101},
        {u"Printer", false, 0, nullptr, 0},
        {u"host:99999", false, 0, nullptr, 0},
        {u"IP_a;b", false, 0, nullptr, 0},
        {u"USB", false, 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        // TrvAddPortW returns a BOOL; comparing with FALSE counts any nonzero result as added.
        EXPECT_EQ(TrvAddPortW(c.name) != FALSE, c.added);
        if (!c.added) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PORT));
            continue;
        }
        auto rec = TwoCall([&](LPBYTE b, DWORD size, LPDWORD n) { return TrvGetPortW(c.name, b, size, n); });
        auto* port = reinterpret_cast<TRV_PORT_INFO_W*>(rec.data());
        EXPECT_EQ(port->Kind, c.kind);
        EXPECT_EQ(S(port->pAddress), c.address);
        EXPECT_EQ(port->Number, c.number);
    }
    DWORD needed = 0, returned = 0;
    EnumPortsW(nullptr, 2, nullptr, 0, &needed, &returned);
    std::vector<BYTE> ports(needed);
    ASSERT_TRUE(EnumPortsW(nullptr, 2, ports.data(), needed, &needed, &returned));
    // Seven matches the seven accepted names above.
    EXPECT_EQ(returned, 7u);

    // The TCP port's address through the port configuration exchange.
    HANDLE xcv = nullptr;
    // A name of the form ",XcvPort <port>" opens a configuration handle for that port instead of a
    // printer.
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u",XcvPort IP_192.168.10.20"), &xcv, nullptr));
    BYTE out[128];
    DWORD status = 0;
    // No input is sent; the address comes back as a wide string in out, with the exchange's own
    // result in status.
    ASSERT_TRUE(XcvDataW(xcv, u"IPAddress", nullptr, 0, out, sizeof out, &needed, &status));
    EXPECT_EQ(status, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(S(reinterpret_cast<LPCWSTR>(out)), u"192.168.10.20");
    ClosePrinter(xcv);

    TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
    // Adding a port needs administrator rights; the identity is not switched back after this.
    EXPECT_FALSE(TrvAddPortW(u"USB002"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(SpoolerRecords, MonitorsAreRecordedOnce) {
    // The environment is left null when adding.
    MONITOR_INFO_2W mi{const_cast<LPWSTR>(u"TRVMON"), nullptr, const_cast<LPWSTR>(u"TRVMON.dll")};
    ASSERT_TRUE(AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&mi)));
    // A second add of the same name is refused as already installed.
    EXPECT_FALSE(AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&mi)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINT_MONITOR_ALREADY_INSTALLED));
    auto list = TwoCall([](LPBYTE b, DWORD size, LPDWORD n) {
        DWORD returned = 0;
        return EnumMonitorsW(nullptr, 2, b, size, n, &returned);
    });
    auto* m = reinterpret_cast<MONITOR_INFO_2W*>(list.data());
    EXPECT_EQ(S(m->pName), u"TRVMON");
    EXPECT_EQ(S(m->pDLLName), u"TRVMON.dll");
    // The listing gives Windows x64 although the added record named no environment.
    EXPECT_EQ(S(m->pEnvironment), u"Windows x64");
}

TEST_F(SpoolerRecords, PrinterDataWrittenByOneProcessIsReadByAnother) {
    // The child returns 0 on success, 1 if it cannot open the printer and 2 if the write fails, so
    // the assertion below tells the failures apart.
    int child = InChildProcess([] {
        HANDLE h = Open(PRINTER_ALL_ACCESS);
        if (!h) return 1;
        DWORD v = 0xA5A5;
        DWORD rc = SetPrinterDataW(h, const_cast<LPWSTR>(u"FWCheckDate"), REG_DWORD,
                                   reinterpret_cast<BYTE*>(&v), 4);
        ClosePrinter(h);
        return rc == ERROR_SUCCESS ? 0 : 2;
    });
    ASSERT_EQ(child, 0);
    // The parent reads through a use handle, which is enough to read data; the value is found only
    // if the child's write reached the shared store.
    HANDLE h = Open(PRINTER_ACCESS_USE);
    DWORD v = 0, type = 0, needed = 0;
    EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"FWCheckDate"), &type,
                              reinterpret_cast<BYTE*>(&v), 4, &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(v, 0xA5A5u);
    ClosePrinter(h);
}

} // namespace
