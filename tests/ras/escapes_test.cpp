// Escapes of a printer device context reach the library's DrvEscape: the support list, copy
// count, pass-through checks, technology, the whole settings record, the printer's name, single
// settings with their request sizes, the two user-interface locks and the card's output file.
#include <cstring>
#include <vector>

#include "plat/registry.h"
#include "render_root.h"

namespace {

class Escapes : public RenderRoot {
protected:
    void SetUp() override {
        RenderRoot::SetUp();
        AddCardPrinter(MODEL_FAMILY3);
        dc_ = CreateCardDC();
        ASSERT_NE(dc_, nullptr);
    }
    int Esc(ULONG escape, const void* in, int sizeIn, void* out = nullptr, int sizeOut = 0) {
        return ExtEscape(dc_, static_cast<int>(escape), sizeIn, static_cast<LPCSTR>(in), sizeOut,
                         static_cast<LPSTR>(out));
    }
    int Setting(ULONG escape, std::vector<LONG> words, LONG* out = nullptr, int outBytes = 4) {
        return Esc(escape, words.data(), static_cast<int>(words.size() * sizeof(LONG)), out, out ? outBytes : 0);
    }
    HDC dc_ = nullptr;
};

TEST_F(Escapes, QuerySupportReadsASixteenBitNumber) {
    struct {
        WORD asked;
        int answer;
    } cases[] = {{17, 0x7FFF}, {9001, 1}, {18, 0}, {8, 1}, {19, 1}, {20, 1}, {42, 1}, {15003, 1},
                 // 65537 and 0x7FFF0000 cannot be asked: their low words are 1 and 0.
                 {1, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(Esc(8, &c.asked, 2), c.answer) << c.asked;
    SetLastError(1234);
    EXPECT_EQ(Esc(0x1234, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), 1234u); // a refused number sets no error
}

// The copy count the escape answers is the one the job prints (the record's dmCopies); whatever
// count it is asked for, it sets none.
TEST_F(Escapes, CopyCountAnswersTheCopiesTheJobPrints) {
    EXPECT_EQ(Setting(65538, {1, 2}), 1); // two copies through the record
    for (DWORD asked : {0u, 3u, 40000u, 0xFFFFFFFFu}) {
        DWORD out = 0;
        EXPECT_EQ(Esc(17, &asked, 4, &out, 4), 1);
        EXPECT_EQ(out, 2u) << asked;
        CardDevmode dm;
        ASSERT_TRUE(ReadSettings(dc_, &dm));
        EXPECT_EQ(dm.Public.dmCopies, 2) << asked;
    }
    EXPECT_EQ(Esc(17, nullptr, 0), -1);
}

TEST_F(Escapes, PassThroughBlocksMustHoldTheirCount) {
    BYTE block[12] = {10, 0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
    for (ULONG escape : {19u, 0x7FFF0000u}) {
        SetLastError(0);
        EXPECT_EQ(Esc(escape, block, 11), -1);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(Esc(escape, block, 1), -1);
        // Twelve bytes hold the count and its ten bytes: they join the job's buffer.
        const DWORD buffered = PdevOf(dc_)->OutputCount;
        EXPECT_EQ(Esc(escape, block, 12), 10);
        EXPECT_EQ(PdevOf(dc_)->OutputCount, buffered + 10);
        // After a failed job write the bytes are dropped and reported as written.
        PdevOf(dc_)->Flags |= PDEV_FLAG_ABORTED;
        EXPECT_EQ(Esc(escape, block, 12), 10);
        EXPECT_EQ(PdevOf(dc_)->OutputCount, buffered + 10);
        PdevOf(dc_)->Flags &= ~PDEV_FLAG_ABORTED;
    }
}

TEST_F(Escapes, TechnologyAndAcceptedEscapes) {
    char out[8] = "xxxxxxx";
    EXPECT_EQ(Esc(20, nullptr, 0, out, 4), 1);
    EXPECT_EQ(std::memcmp(out, "PCL\0", 4), 0);
    SetLastError(0);
    EXPECT_EQ(Esc(20, nullptr, 0, out, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(Esc(42, "x", 1), 0);
    EXPECT_EQ(Esc(9001, nullptr, 0), 0);
}

TEST_F(Escapes, WholeSettingsRecordGoesOutAndComesBack) {
    EXPECT_EQ(Esc(15002, nullptr, 0), 3324);
    std::vector<BYTE> record(3324);
    SetLastError(0);
    EXPECT_EQ(Esc(15000, nullptr, 0, record.data(), 3323), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    ASSERT_EQ(Esc(15000, nullptr, 0, record.data(), 3324), 1);
    CardDevmode dm;
    std::memcpy(&dm, record.data(), sizeof(dm));
    EXPECT_EQ(dm.Public.dmSize, 220);
    EXPECT_EQ(dm.Public.dmDriverExtra, 3104);
    EXPECT_EQ(dm.Private.Signature, 0x56595251u);
    dm.Private.FrontColourFormat = 2;
    EXPECT_EQ(Esc(15001, &dm, 3323), 0);
    ASSERT_EQ(Esc(15001, &dm, 3324), 1);
    CardDevmode back;
    ASSERT_TRUE(ReadSettings(dc_, &back));
    EXPECT_EQ(std::memcmp(&back, &dm, sizeof(dm)), 0);
    // A record that is not one of this driver's is refused and changes nothing.
    CardDevmode foreign = dm;
    foreign.Private.Signature = 0;
    foreign.Private.FrontColourFormat = 0;
    SetLastError(0);
    EXPECT_EQ(Esc(15001, &foreign, 3324), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    foreign = dm;
    foreign.Public.dmDriverExtra = 100;
    EXPECT_EQ(Esc(15001, &foreign, 3324), 0);
    ASSERT_TRUE(ReadSettings(dc_, &back));
    EXPECT_EQ(back.Private.FrontColourFormat, 2);
}

TEST_F(Escapes, PrinterNameFollowsTheTwoCallPattern) {
    SetLastError(0);
    const int bytes = Esc(15003, nullptr, 0);
    EXPECT_EQ(bytes, static_cast<int>((std::u16string(kPrinter).size() + 1) * 2));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
    std::vector<WCHAR> name(bytes / 2, u'#');
    EXPECT_EQ(Esc(15003, nullptr, 0, name.data(), bytes), 0);
    EXPECT_EQ(std::u16string(name.data()), kPrinter);
    // Room for less than the name writes nothing.
    std::vector<WCHAR> shortName(4, u'#');
    EXPECT_EQ(Esc(15003, nullptr, 0, shortName.data(), 8), bytes);
    EXPECT_EQ(shortName[0], u'#');
}

TEST_F(Escapes, SingleSettingsChangeTheContextsRecord) {
    LONG out[4] = {};
    EXPECT_EQ(Setting(65538, {14, 1, 3, 1000, 100, 600, 100}), 1);
    EXPECT_EQ(Setting(65537, {14, 1, 3}, out, 16), 1);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[1], 16);
    EXPECT_EQ(out[2], 600);
    EXPECT_EQ(out[3], 42);
    EXPECT_EQ(Setting(65538, {0, 1}), 1);
    CardDevmode dm;
    ASSERT_TRUE(ReadSettings(dc_, &dm));
    EXPECT_EQ(dm.Private.Duplex, 1);
    EXPECT_EQ(dm.Public.dmDuplex, DMDUP_VERTICAL);
    EXPECT_EQ(Setting(65538, {0, 3}), -1);
    EXPECT_EQ(Setting(65538, {31, 1}), -1);
    // A request shorter than its code's words, or a get without room for its answer, is refused
    // before anything is read.
    EXPECT_EQ(Setting(65538, {14, 1, 3, 1, 1, 1}), -1);
    EXPECT_EQ(Setting(65537, {14, 1}, out, 16), -1);
    EXPECT_EQ(Setting(65537, {14, 1, 3}, out, 15), -1);
    EXPECT_EQ(Setting(65537, {3, 0}, out, 3), -1);
    EXPECT_EQ(Esc(65537, nullptr, 0, out, 4), -1);
}

TEST_F(Escapes, UserInterfaceLocksLiveInTheRegistryAndThePrinter) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Velmor", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    LONG out = -1;
    EXPECT_EQ(Setting(65537, {27}, &out), 1);
    EXPECT_EQ(out, 0);
    DWORD type = 0, value = 7, size = sizeof(value);
    // A missing value is written as 0.
    EXPECT_EQ(RegQueryValueExW(key, u"GUIDISABLE", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(Setting(65538, {27, 9}), 1);
    size = sizeof(value);
    RegQueryValueExW(key, u"GUIDISABLE", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(Setting(65537, {27}, &out), 1);
    EXPECT_EQ(out, 1);
    RegCloseKey(key);

    // The printer's lock: read from the device context's printer, written to the printer the
    // settings name (as the property sheets store it), or, when they name none (an application's
    // own record), to the device context's printer.
    HANDLE printer = OpenCardPrinter();
    auto stored = [&] {
        DWORD lock = 7, needed = 0;
        EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"GUIDISABLE"), &type, reinterpret_cast<LPBYTE>(&lock),
                                  sizeof(lock), &needed),
                  static_cast<DWORD>(ERROR_SUCCESS));
        return lock;
    };
    EXPECT_EQ(Setting(65537, {28}, &out), 1);
    EXPECT_EQ(out, 0);
    CardDevmode dm;
    ASSERT_TRUE(ReadSettings(dc_, &dm));
    ASSERT_EQ(dm.Private.PrinterName[0], 0) << "the record names no printer";
    EXPECT_EQ(Setting(65538, {28, 3}), 1);
    EXPECT_EQ(stored(), 1u);
    EXPECT_EQ(Setting(65537, {28}, &out), 1);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(Setting(65538, {28, 0}), 1);
    EXPECT_EQ(stored(), 0u);
    std::memset(dm.Private.PrinterName, 0, sizeof(dm.Private.PrinterName));
    std::u16string name = kPrinter;
    std::memcpy(dm.Private.PrinterName, name.data(), name.size() * 2);
    ASSERT_EQ(Esc(15001, &dm, sizeof(dm)), 1);
    EXPECT_EQ(Setting(65538, {28, 5}), 1);
    EXPECT_EQ(Setting(65537, {28}, &out), 1);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(stored(), 1u);

    // A lock that is not written is a failed escape with the reason, and the lock stays.
    struct Failure {
        const char16_t* printer;
        DWORD identity;
        DWORD error;
    } failures[] = {
        {u"Nowhere", TRV_IDENTITY_ADMINISTRATOR, ERROR_INVALID_PRINTER_NAME},
        {kPrinter, TRV_IDENTITY_STANDARD_USER, ERROR_ACCESS_DENIED}, // administration rights are the caller's own
    };
    for (const Failure& f : failures) {
        const std::u16string named = f.printer;
        std::memset(dm.Private.PrinterName, 0, sizeof(dm.Private.PrinterName));
        std::memcpy(dm.Private.PrinterName, named.data(), named.size() * 2);
        ASSERT_EQ(Esc(15001, &dm, sizeof(dm)), 1);
        TrvSetIdentity(f.identity);
        SetLastError(0);
        EXPECT_EQ(Setting(65538, {28, 0}), 0) << std::string(named.begin(), named.end());
        EXPECT_EQ(GetLastError(), f.error);
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        EXPECT_EQ(stored(), 1u);
    }
}

TEST_F(Escapes, CardOutputTakesNoHandleTheJobSplitDidNotHandOver) {
    // A file of the caller's own and a made-up number: no job split hands either over.
    const std::string path = Folder() + "/mine.prn";
    const std::u16string wide(path.begin(), path.end());
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    for (WORD handle : {WORD(reinterpret_cast<ULONG_PTR>(file)), WORD(0x1234)}) {
        SetLastError(0);
        EXPECT_EQ(Esc(0x7FFD0000, &handle, 2), 0) << handle;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_EQ(PdevOf(dc_)->CardOutputHandle, 0u);
    }
    CloseHandle(file);
    WORD none = 0;
    EXPECT_EQ(Esc(0x7FFD0000, &none, 2), 1) << "back to the context's own job";
    SetLastError(0);
    EXPECT_EQ(Esc(0x7FFD0000, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Escapes, BadRecordsAndDrawEscapes) {
    LoadDriver();
    auto escape = Fn<PFN_DrvEscape>(INDEX_DrvEscape);
    auto drawEscape = Fn<PFN_DrvDrawEscape>(INDEX_DrvDrawEscape);
    SURFOBJ* so = EngLockSurface(TrvGetDeviceSurface(dc_));
    ASSERT_NE(so, nullptr);
    SURFOBJ stranger = *so;
    stranger.dhpdev = nullptr;
    EngUnlockSurface(so);
    WORD eight = 8;
    char out[4];
    // Query support and technology need no device record; the others refuse a bad one.
    EXPECT_EQ(escape(&stranger, 8, 2, &eight, 0, nullptr), 1u);
    EXPECT_EQ(escape(&stranger, 20, 0, nullptr, 4, out), 1u);
    SetLastError(0);
    EXPECT_EQ(escape(&stranger, 15002, 0, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    struct {
        ULONG escape;
        WORD asked;
        ULONG result;
    } cases[] = {{8, 8, TRUE}, {8, 17, FALSE}, {17, 8, FALSE}};
    for (const auto& c : cases) {
        WORD asked = c.asked;
        EXPECT_EQ(drawEscape(&stranger, c.escape, nullptr, nullptr, 2, &asked), c.result);
    }
}

} // namespace
