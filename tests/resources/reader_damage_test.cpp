// Damaged resource data is refused cleanly: nothing is read outside the data (the sanitizer build
// checks every read), and the readers answer "not found" or false.
#include "sample_module.h"

#include <cstring>

namespace {

std::vector<std::pair<LPCWSTR, LPCWSTR>> SampleResources() {
    return {{MAKEINTRESOURCEW(1), RT_STRING},       {MAKEINTRESOURCEW(251), RT_STRING},
            {MAKEINTRESOURCEW(671), RT_STRING},     {MAKEINTRESOURCEW(20000), RT_DIALOG},
            {MAKEINTRESOURCEW(20002), RT_DIALOG},   {u"IDB_SAMPLE_NAMED", RT_DIALOG},
            {MAKEINTRESOURCEW(1), RT_GROUP_ICON},   {MAKEINTRESOURCEW(20), RT_BITMAP},
            {MAKEINTRESOURCEW(100), RT_MENU},       {MAKEINTRESOURCEW(200), RT_MENU},
            {MAKEINTRESOURCEW(1), RT_VERSION},      {MAKEINTRESOURCEW(1), RT_ICON},
            {MAKEINTRESOURCEW(2), RT_ICON}};
}

TEST(DamagedData, EntriesBeforeTheDamageStayTheRestIsNotFound) {
    ASSERT_NE(DamagedModule(), nullptr) << GetLastError();
    int found = 0, missing = 0;
    for (const auto& [name, type] : SampleResources()) {
        auto intact = ResourceBytes(SampleModule(), name, type);
        ASSERT_FALSE(intact.empty());
        SetLastError(0);
        auto damaged = ResourceBytes(DamagedModule(), name, type);
        if (damaged.empty()) {
            ++missing;
            DWORD error = GetLastError();
            EXPECT_TRUE(error == ERROR_RESOURCE_TYPE_NOT_FOUND ||
                        error == ERROR_RESOURCE_NAME_NOT_FOUND ||
                        error == ERROR_RESOURCE_DATA_NOT_FOUND)
                << error;
        } else {
            ++found;
            EXPECT_EQ(damaged, intact); // what is found is the true data
        }
    }
    // After its empty marker the compiler writes the bitmap and the two icon images; the fourth
    // entry, the second icon image, is the damaged one: the bitmap and the first image remain.
    EXPECT_EQ(found, 2);
    EXPECT_GT(missing, 0);
    std::vector<std::pair<UINT, std::u16string>> texts;
    EXPECT_TRUE(plat::ListStrings(DamagedModule(), &texts));
}

TEST(DamagedData, HandlesThatAreNotEntriesAreRefused) {
    HRSRC real = FindResourceW(SampleModule(), MAKEINTRESOURCEW(20000), RT_DIALOG);
    ASSERT_NE(real, nullptr);
    auto* inside = reinterpret_cast<HRSRC>(reinterpret_cast<BYTE*>(real) + 4);
    EXPECT_EQ(SizeofResource(SampleModule(), inside), 0u);
    EXPECT_EQ(LoadResource(SampleModule(), inside), nullptr);
    // A handle of one module is no handle of another.
    EXPECT_EQ(LoadResource(EmptyModule(), real), nullptr);
    EXPECT_EQ(SizeofResource(SampleModule(), nullptr), 0u);
}

// Every cut of a valid resource is refused by its parser.
TEST(DamagedData, EveryTruncationIsRefused) {
    struct Case {
        LPCWSTR name, type;
        bool (*parse)(const std::vector<BYTE>&);
    } cases[] = {
        {MAKEINTRESOURCEW(20000), RT_DIALOG,
         [](const std::vector<BYTE>& b) {
             plat::DialogTemplateData d;
             return plat::ParseDialogTemplate(b.data(), b.size(), &d);
         }},
        {MAKEINTRESOURCEW(20002), RT_DIALOG,
         [](const std::vector<BYTE>& b) {
             plat::DialogTemplateData d;
             return plat::ParseDialogTemplate(b.data(), b.size(), &d);
         }},
        {MAKEINTRESOURCEW(100), RT_MENU,
         [](const std::vector<BYTE>& b) {
             plat::MenuTemplateData m;
             return plat::ParseMenuTemplate(b.data(), b.size(), &m);
         }},
        {MAKEINTRESOURCEW(200), RT_MENU,
         [](const std::vector<BYTE>& b) {
             plat::MenuTemplateData m;
             return plat::ParseMenuTemplate(b.data(), b.size(), &m);
         }},
        {MAKEINTRESOURCEW(20), RT_BITMAP,
         [](const std::vector<BYTE>& b) {
             plat::DibView v;
             return plat::ParseDib(b.data(), b.size(), &v);
         }},
        {MAKEINTRESOURCEW(1), RT_GROUP_ICON,
         [](const std::vector<BYTE>& b) {
             std::vector<plat::IconDirEntry> e;
             return plat::ParseIconDirectory(b.data(), b.size(), &e);
         }},
        {MAKEINTRESOURCEW(1), RT_VERSION,
         [](const std::vector<BYTE>& b) {
             plat::VersionInfoData v;
             return plat::ParseVersionInfo(b.data(), b.size(), &v);
         }},
    };
    for (const auto& c : cases) {
        auto raw = ResourceBytes(SampleModule(), c.name, c.type);
        ASSERT_FALSE(raw.empty());
        EXPECT_TRUE(c.parse(std::vector<BYTE>(raw.begin(), raw.end())));
        for (size_t cut = 0; cut < raw.size(); ++cut) {
            // A fresh allocation of exactly the cut size, so that any overread is caught.
            std::vector<BYTE> part(raw.begin(), raw.begin() + long(cut));
            part.shrink_to_fit();
            // Version blocks are padded at their end: the padding may go without harm.
            if (c.type == RT_VERSION && cut + 4 > raw.size()) continue;
            EXPECT_FALSE(c.parse(part)) << "cut at " << cut;
        }
    }
}

TEST(DamagedData, ImpossibleBitmapHeadersAreRefused) {
    auto raw = ResourceBytes(SampleModule(), MAKEINTRESOURCEW(20), RT_BITMAP);
    ASSERT_GE(raw.size(), 40u);
    struct Case {
        size_t offset;
        int bytes;
        uint32_t value;
        const char* what;
    } cases[] = {
        {0, 4, 20, "unknown header size"},   {4, 4, 0, "no width"},
        {8, 4, 0, "no height"},              {12, 2, 2, "two planes"},
        {14, 2, 7, "seven bits per pixel"},  {16, 4, 9, "unknown compression"},
        {32, 4, 300, "colour table too long"}, {4, 4, 0x7FFFFFFF, "width beyond the data"},
        {8, 4, 0x80000000, "height beyond the data"},
    };
    for (const auto& c : cases) {
        std::vector<BYTE> b(raw.begin(), raw.end());
        std::memcpy(&b[c.offset], &c.value, size_t(c.bytes));
        plat::DibView v;
        EXPECT_FALSE(plat::ParseDib(b.data(), b.size(), &v)) << c.what;
    }
}

TEST(DamagedData, DialogClaimingMoreControlsThanItHoldsIsRefused) {
    auto raw = ResourceBytes(SampleModule(), MAKEINTRESOURCEW(20000), RT_DIALOG);
    std::vector<BYTE> b(raw.begin(), raw.end());
    // The control count of an extended template follows its style words (offset 16).
    b[16] = 0xFF;
    b[17] = 0xFF;
    plat::DialogTemplateData d;
    EXPECT_FALSE(plat::ParseDialogTemplate(b.data(), b.size(), &d));
}

} // namespace
