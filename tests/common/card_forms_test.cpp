// The card form added once per printer, the paper match against the spooler's forms and the test
// of whether a form can carry a card.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/card_forms.h"
#include "common/devmode_defaults.h"
#include "common/spooler_info.h"
#include "machine_root.h"

namespace {

const std::u16string kPrinter = u"Card Printer";
const std::u16string kCardForm = u"CR80 Card 85.6mm x 54mm";

// The printer's forms as (name, flags, width, length, imageable right, imageable bottom) rows,
// with the position of the card form, or -1.
struct FormList {
    std::vector<FORM_INFO_1W> forms;
    std::vector<std::u16string> names;
    // An index into forms, in the spooler's enumeration order. If the name appears more than once,
    // the last match wins.
    int cardPosition = -1;
};

FormList Forms(HANDLE printer) {
    FormList list;
    DWORD count = 0;
    FORM_INFO_1W* forms = EnumPrinterForms(printer, &count);
    for (DWORD i = 0; i < count; ++i) {
        list.forms.push_back(forms[i]);
        // Each name is copied into its own string before the buffer is freed below. A null name
        // becomes an empty string.
        list.names.push_back(forms[i].pName ? forms[i].pName : u"");
        if (list.names.back() == kCardForm) list.cardPosition = static_cast<int>(i);
    }
    if (forms) LocalFree(forms);
    return list;
}

class common_settings_forms : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.AddPrinter(kPrinter, u"Trelvo S300 (V2)"));
        printer = MachineRoot::Open(kPrinter);
        ASSERT_NE(printer, nullptr);
    }
    void TearDown() override {
        if (printer) ClosePrinter(printer);
    }
    void DeleteCardForm() {
        // DeleteFormW takes a non-const name pointer, so the constant is copied into a mutable
        // string first. The result is not checked.
        std::u16string name = kCardForm;
        DeleteFormW(printer, name.data());
    }
    MachineRoot root;
    HANDLE printer = nullptr;
};

TEST_F(common_settings_forms, CardFormAddedOnceAndNoted) {
    // A new printer starts without the card form, so the add below is the function's first try.
    ASSERT_EQ(Forms(printer).cardPosition, -1);
    EXPECT_TRUE(AddCardFormOnce(printer));
    const FormList after = Forms(printer);
    ASSERT_GE(after.cardPosition, 0);
    const FORM_INFO_1W& form = after.forms[after.cardPosition];
    // FORM_INFO_1 sizes are in thousandths of a millimetre: 85600 by 54000 is 85.6 mm by 54 mm,
    // and the imageable area covers the whole card.
    EXPECT_EQ(form.Flags, static_cast<DWORD>(FORM_PRINTER));
    EXPECT_EQ(form.Size.cx, 85600);
    EXPECT_EQ(form.Size.cy, 54000);
    EXPECT_EQ(form.ImageableArea.left, 0);
    EXPECT_EQ(form.ImageableArea.top, 0);
    EXPECT_EQ(form.ImageableArea.right, 85600);
    EXPECT_EQ(form.ImageableArea.bottom, 54000);
    DWORD forms = 0;
    EXPECT_TRUE(ReadDword(printer, u"Forms", &forms));
    // After the add the printer's Forms value is 2. The next test shows that a value of 0 makes
    // the function add the form again.
    EXPECT_EQ(forms, 2u);

    // Once noted, the form is not tried again even when it has gone since.
    DeleteCardForm();
    EXPECT_TRUE(AddCardFormOnce(printer));
    EXPECT_EQ(Forms(printer).cardPosition, -1);
}

TEST_F(common_settings_forms, FormsValueOfZeroAddsTheForm) {
    ASSERT_TRUE(WriteDword(printer, u"Forms", 0));
    EXPECT_TRUE(AddCardFormOnce(printer));
    EXPECT_GE(Forms(printer).cardPosition, 0);
}

TEST_F(common_settings_forms, FormAlreadyAddedForAnotherPrinterCountsAsAdded) {
    ASSERT_TRUE(AddCardFormOnce(printer));
    ASSERT_TRUE(root.AddPrinter(u"Second Printer", u"Trelvo S300 (V2)"));
    HANDLE second = MachineRoot::Open(u"Second Printer");
    ASSERT_NE(second, nullptr);
    // The card form already exists from the first printer, yet this call still returns TRUE and
    // notes 2 for the second printer.
    EXPECT_TRUE(AddCardFormOnce(second));
    DWORD forms = 0;
    EXPECT_TRUE(ReadDword(second, u"Forms", &forms));
    EXPECT_EQ(forms, 2u);
    ClosePrinter(second);
}

// Inputs are dmFields, the paper size, width and length in tenths of a millimetre, and the private
// family. The rest are the expected return value and the width and length afterwards.
struct MatchCase {
    const char* what;
    DWORD fields;
    SHORT paperSize;
    SHORT width;
    SHORT length;
    SHORT family;
    int result;
    SHORT outWidth;
    SHORT outLength;
};

TEST_F(common_settings_forms, PaperMatchedAgainstTheForms) {
    ASSERT_TRUE(AddCardFormOnce(printer));
    const int cardPosition = Forms(printer).cardPosition;
    ASSERT_GE(cardPosition, 0);

    const DWORD kSize = DM_PAPERSIZE;
    const DWORD kBoth = DM_PAPERLENGTH | DM_PAPERWIDTH;
    // Example: with only DM_PAPERSIZE set to 261, family 3 fills 544 by 860 and family 4 fills 562
    // by 877, both returning 2, while size 269 stays 0 by 0. An entry of 865 by 531 is 9 tenths
    // off 856 by 540 on each side, so it matches the card form and is rewritten to it with result
    // 0.
    const MatchCase cases[] = {
        {"paper size only, main range", kSize, 261, 0, 0, 3, 2, 544, 860},
        {"paper size only, second family", kSize, 261, 0, 0, 4, 2, 562, 877},
        {"paper size 269 left alone", kSize, 269, 0, 0, 3, 2, 0, 0},
        {"width and length of the card form", kBoth | kSize, 261, 856, 540, 3, 0, 856, 540},
        {"within a millimetre of the card form", kBoth, 0, 865, 531, 3, 0, 856, 540},
        {"a size no form has", kBoth, 0, 600, 1000, 3, 1, 600, 1000},
        {"a width without a length bit", DM_PAPERWIDTH, 0, 856, 540, 3, 2, 856, 540},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto record = std::make_unique<CardDevmode>();
        InitDefaultDevmode(record.get(), u"Trelvo S300 (V2)");
        DEVMODEW& dm = record->Public;
        dm.dmFields = c.fields;
        dm.dmPaperSize = c.paperSize;
        dm.dmPaperWidth = c.width;
        dm.dmPaperLength = c.length;
        record->Private.PrinterFamily = c.family;
        PaperFormMatch out;
        // Filling the output with 0xCC makes any field the function leaves unwritten show up as
        // garbage rather than as zero.
        std::memset(&out, 0xCC, sizeof(out));
        EXPECT_EQ(MatchPaperForm(printer, &dm, &out), c.result);
        EXPECT_EQ(dm.dmPaperWidth, c.outWidth);
        EXPECT_EQ(dm.dmPaperLength, c.outLength);
        if (c.result == 0) {
            // dmPaperSize becomes the form's one-based position in the enumeration.
            EXPECT_EQ(dm.dmPaperSize, cardPosition + 1);
            EXPECT_EQ(std::u16string(dm.dmFormName), kCardForm);
            EXPECT_TRUE(dm.dmFields & DM_FORMNAME);
            EXPECT_EQ(std::u16string(out.Form.pName), kCardForm);
            EXPECT_EQ(out.Form.Size.cx, 85600);
        } else if (c.result == 1) {
            // With no match, out holds an unnamed form built from the record, scaled from tenths
            // to thousandths of a millimetre: 600 becomes 60000.
            EXPECT_EQ(out.Form.pName, nullptr);
            EXPECT_EQ(out.Form.Size.cx, 60000);
            EXPECT_EQ(out.Form.Size.cy, 100000);
            EXPECT_EQ(out.Form.ImageableArea.right, 60000);
            EXPECT_EQ(out.Form.ImageableArea.bottom, 100000);
            EXPECT_EQ(dm.dmPaperSize, c.paperSize);
        } else {
            EXPECT_EQ(dm.dmPaperSize, c.paperSize);
        }
    }
}

TEST_F(common_settings_forms, FormNamedInTheRecordMatchesWithoutRegardToCase) {
    ASSERT_TRUE(AddCardFormOnce(printer));
    CardDevmode record{};
    InitDefaultDevmode(&record, u"Trelvo S300 (V2)");
    record.Public.dmFields = DM_FORMNAME;
    const std::u16string upper = u"CR80 CARD 85.6MM X 54MM";
    // The copy includes the terminator, and the 23 characters fit in dmFormName.
    std::memcpy(record.Public.dmFormName, upper.c_str(), (upper.size() + 1) * sizeof(WCHAR));
    EXPECT_EQ(MatchPaperForm(printer, &record.Public, nullptr), 0);
    // Matching ignores case, but the stored name is replaced by the spooler's own spelling, and
    // the width is filled in from the form.
    EXPECT_EQ(std::u16string(record.Public.dmFormName), kCardForm);
    EXPECT_EQ(record.Public.dmPaperWidth, 856);
}

TEST(common_settings_forms_nolist, WithoutFormsOnlyThePaperSizeRuleApplies) {
    CardDevmode record{};
    InitDefaultDevmode(&record, u"Trelvo S300 (V2)");
    record.Public.dmFields = DM_PAPERSIZE;
    // Without a printer there is no form list. The paper size rule still fills 544 by 860 and
    // returns 2, and a width that is already given is kept.
    EXPECT_EQ(MatchPaperForm(nullptr, &record.Public, nullptr), 2);
    EXPECT_EQ(record.Public.dmPaperWidth, 544);
    EXPECT_EQ(record.Public.dmPaperLength, 860);

    record.Public.dmFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    record.Public.dmPaperWidth = 600;
    record.Public.dmPaperLength = 1000;
    EXPECT_EQ(MatchPaperForm(nullptr, &record.Public, nullptr), 2);
    EXPECT_EQ(record.Public.dmPaperWidth, 600);
}

TEST(common_settings_forms_nolist, PaperSizeRuleNeedsTheDriversPrivatePart) {
    CardDevmode record{};
    InitDefaultDevmode(&record, u"Trelvo S300 (V2)");
    record.Public.dmFields = DM_PAPERSIZE;
    record.Public.dmDriverExtra = 504;
    // With dmDriverExtra set to 504, the paper size rule is not applied, so the width stays 0.
    EXPECT_EQ(MatchPaperForm(nullptr, &record.Public, nullptr), 2);
    EXPECT_EQ(record.Public.dmPaperWidth, 0);
}

TEST(common_settings_forms_nolist, FormsThatCanCarryACard) {
    struct Case {
        const char16_t* name;
        LONG length;
        BOOL accepted;
    };
    // The width is always 85600. A length of 54001 is refused, and "Reserved 12" is refused while
    // "reserved 12" is accepted, so the name test is case-sensitive.
    const Case cases[] = {
        {u"CR80 Card 85.6mm x 54mm", 54000, TRUE},
        {u"Card", 54001, FALSE},
        {u"Reserved 12", 54000, FALSE},
        {u"reserved 12", 54000, TRUE},
        {u"Reserv", 1000, FALSE},
    };
    for (const Case& c : cases) {
        std::u16string name = c.name;
        FORM_INFO_1W form = {};
        form.pName = name.data();
        form.Size = {85600, c.length};
        // The name is narrowed one character at a time, which reads correctly only for ASCII
        // names.
        EXPECT_EQ(CheckCardForm(&form), c.accepted)
            << std::string(c.name, c.name + name.size()) << " " << c.length;
    }
}

} // namespace
