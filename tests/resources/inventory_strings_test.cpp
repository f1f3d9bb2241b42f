// The sixteen language libraries: the string ids each holds, the language word of string 4000,
// the quoted English texts, the United States variant, and no text of the tables or of the
// templates left empty or in English where a translation is due.
#include "inventory.h"

#include <algorithm>
#include <set>

namespace {

// Texts each library lacks compared with the English one.
const std::map<std::string, std::vector<UINT>> kMissing = {
    {"eng", {}},
    {"usa", {64001, 64031}},
    {"deu", {11421, 24562, 25170, 64001, 64031}},
    {"fra", {64031}},
    {"ita", {64001, 64031}},
    {"spa", {23329, 24562, 25170, 64001, 64031}},
    {"por", {10536, 10571, 11401, 24562, 25170, 64001, 64031}},
    {"plk", {10562, 10769, 11391, 11401, 18012, 18350, 19069, 19070, 25170, 64001, 64031}},
    {"rus", {64001, 64031}},
    {"tur", {64001, 64031}},
    {"dan", {64001, 64031}},
    {"jpn", {10893, 24562, 25170, 64031}},
    {"kor", {10491, 10720, 10721, 10722, 10732, 10746, 10751, 10752, 10753, 11401, 12112, 18574,
             24562, 25170, 64001, 64031}},
    {"chs", {10746, 12112, 25170, 64001, 64031}},
    {"cht", {10090, 10570, 10746, 13210, 23193, 23222, 23228, 23234, 25170, 64001, 64031}},
    {"rom", {11600, 12552, 18574, 24562, 25170, 64031}},
};

// String 4000: the language word of the print job.
const std::map<std::string, std::u16string> kLanguageWord = {
    {"eng", u"ENG"}, {"usa", u"ENG"}, {"deu", u"DEU"}, {"fra", u"FRA"}, {"ita", u"ITA"},
    {"spa", u"SPA"}, {"por", u"POR"}, {"plk", u"POL"}, {"rus", u"RUS"}, {"tur", u"TUR"},
    {"dan", u"DAN"}, {"jpn", u"JPN"}, {"kor", u"KOR"}, {"chs", u"SCH"}, {"cht", u"TCH"},
    {"rom", u"RON"},
};

// Both bounds are inclusive, so {4000, 4000, 1} is a group of one id.
struct Group {
    UINT first, last;
    size_t count;
};
// The eleven counts add up to 808 (3 + 1 + 17 + 541 + 56 + 29 + 29 + 12 + 70 + 2 + 48), the
// English total checked below.
const Group kGroups[] = {
    {1, 3, 3},         {4000, 4000, 1},   {5000, 5130, 17},  {10000, 13510, 541},
    {18001, 19078, 56}, {23000, 23329, 29}, {24562, 25360, 29}, {61000, 61036, 12},
    {62009, 62088, 70}, {63000, 63001, 2},  {64000, 64413, 48},
};

// A string id and the exact English text it must hold, escapes included, compared character for
// character.
struct Quoted {
    UINT id;
    std::u16string text;
};
const Quoted kQuoted[] = {
    {1, u"&OK"}, {2, u"Cancel"}, {3, u"&Help"}, {5010, u"Card front"}, {5020, u"Card back"},
    {5030, u"Advanced"}, {5040, u"Magnetic encoding"}, {5050, u"Save/Restore"},
    {5060, u"Printer"}, {5070, u"Card front"}, {5080, u"Card back"}, {5090, u"Encoding"},
    {5100, u"Image"}, {5110, u"Advanced"}, {5120, u"Save"}, {5130, u"About"},
    {23008, u"Printer"},
    {62009, u"Printer is ready."},
    {62010, u"Out of cards. Please refill the card hopper.\nCode - "},
    {62011, u"Card jam in printer. Please clear printer mechanism.\nCode - "},
    {62012, u"Card not fed into printer. Please try again.\nCode - "},
    {62013, u"Out of dye film.\nCode - "},
    {62014, u"The lid is open. Close to continue.\nCode - "},
    {62015, u"Flipper Jammed. Please ensure flip mechanism is not obstructed.\nCode - "},
    {62016, u"Unable to determine the film type. Please check film and try again.\nCode - "},
    {62017, u"Black only film is loaded. Load colour film or set Colour Format to K-resin and re-print.\nCode - "},
    {62018, u"Cam motor or sensor fault.\nCode - "},
    {62019, u"Printhead has overheated.\nCode - "},
    {62020, u"Print strobes too long.\nReduce printhead cal density or power setting.\nCode - "},
    {62021, u"Magnetic encoding verification error.\nCode - "},
    {62022, u"The printhead cable is disconnected. Switch off printer and reconnect.\nCode - "},
    {62026, u"The printer configuration parameters have been corrupted.\nCode - "},
    {62027, u"Print job impossible with current film type.\nCode - "},
    {62028, u"Invalid Firmware.\nFirmware binary is incompatible with this printer.\nCode - "},
    {62031, u"?"},
    {62032, u"Warning: Printer requires cleaning.\nPerformance may degrade if cleaning is not carried out.\nCode - "},
    {62034, u"No response from laminator.\nCode - "},
    {62035, u"Laminator fault - Check LCD.\nCode - "},
    {62036, u"Card not detected.\nCode - "},
    {62037, u"Out of dye film.\nPlease open the lid and check the dye film.\nCode - "},
    {62038, u"Invalid file.\nCode - "},
    {62039, u"Magnetic encoding error.\nCode - "},
    {62040, u"Printhead cam error.\nCode - "},
    {62041, u"Cam reset error.\nCode - "},
    {62042, u"Printer model not set.\nCode - "},
    {62043, u"Sequence error.\nCode - "},
    {62044, u"RFID error.\nCode - "},
    {62045, u"Dye cassette locked.\nCode - "},
    {62046, u"RFID comms error\nCode - "},
    {62047, u"Tacho sensor fault.\nCode - "},
    {62048, u"Dye sensor fault.\nCode - "},
    {62049, u"Wrong film type.\nCode - "},
    {62050, u"Sensor test results.\nCode - "},
    {62051, u"LID OPEN\nPlease close to continue.\nCode - "},
    {62052, u"OUT OF CARDS\nPlease refill hopper, and ensure cards are separated.\nCode - "},
    {62053, u"HAND FEED ERROR\nPlease select Retry to try again.\nCode - "},
    {62054, u"FLIPPER CARD JAM\nPlease clear printer mechanism.\nCode - "},
    {62055, u"ENCODER JAM\nPlease clear printer mechanism.\nCode - "},
    {62056, u"CARD JAM\nPlease clear printer mechanism.\nCode - "},
    {62057, u"NO FILM DETECTED\nPlease load valid film to continue.\nCode - "},
    {62058, u"OUT OF DYE FILM\nPlease load a new roll of film to continue.\nCode - "},
    {62059, u"UNSUPPORTED FILM\nPlease load different film to continue.\nCode - "},
    {62060, u"WRONG FILM TYPE\nPlease load different film to continue, or press Cancel to clear the print job.\nCode - "},
    {62061, u"CANNOT FIND PANEL\nPlease check film and printer mechanism, or press Cancel to clear the print job.\nCode - "},
    {62062, u"RFID PCB MISSING\nReconnect PCB to continue.\nCode - "},
    {62063, u"PRINTHEAD ERROR\nSwitch printer off and reconnect printhead.\nCode - "},
    {62064, u"OVERHEAT ERROR\nSwitch printer off and allow printhead to cool.\nCode - "},
    {62065, u"IMAGE TOO DARK\nPlease cancel print job and reduce driver printhead power settings to try again.\nCode - "},
    {62066, u"CANNOT LIFT HEAD\nCheck printer mechanism.\nCode - "},
    {62067, u"CANNOT DROP HEAD\nCheck printer mechanism.\nCode - "},
    {62068, u"FLIPPER ERROR\nCannot initialise the flipper.\nPlease clear printer mechanism.\nCode - "},
    {62069, u"MAG VERIFY FAIL\nPress Retry or Cancel to continue.\nCode - "},
    {62070, u"MODE UNSUPPORTED\nCannot print requested image with this printer model.\nPlease cancel print job and adjust driver settings to try again.\nCode - "},
    {62071, u"CLEAN REQUIRED\nPlease clean rollers to avoid deterioration.\nCode - "},
    {62072, u"TEST RESULTS\nCode - "},
    {62073, u"WRONG PSU?\nPlease switch printer off and check the power supply.\nCode - "},
    {62074, u"GENERAL ERROR\nPlease contact Trelvo Technical Support, quoting code "},
    {62075, u"CALIBRATE FAILED\nCould not calibrate the dye LEDs.\nCode - "},
    {62076, u"OVERCOAT ERROR\nPlease insert a valid custom overcoat card and reboot printer, or press Cancel.\nCode - "},
    {62078, u"NO WATERMARK\nPlease press Cancel and upload a valid watermark PRN file.\nCode - "},
    {62079, u"UPGRADE FIRMWARE\nA firmware upgrade is required.\nCode - "},
    {62080, u"NO FILM DETECTED\nUse rewritable cards, or 'Cancel' and load dye film.\nCode - "},
    {62081, u"WRONG FILM TYPE\nPlease obtain the correct film from your original printer supplier.\nCode - "},
    {62082, u"FLASH ERROR\nPlease contact Trelvo Technical Support, quoting code "},
    {62083, u"UPGRADE FAILED\nPlease remove the dye-film and try again.\nCode - "},
    {62087, u"UNCALIBRATED\nThe dye motor is uncalibrated.  Please ensure the printer has undergone soak testing.\nCode - "},
    {62088, u"PRINT DISABLED\nPrinting functions are disabled, your application must provide the correct password to enable printing.\nCode - "},
    {64000, u"Printer is ready."},
    {64001, u"Feature unavailable.\nCode - "},
    {64002, u"Out of cards.\nCode - "},
    {64003, u"Card jam.\nCode - "},
    {64004, u"Flipper card jam.\nCode - "},
    {64005, u"Invalid job option.\nCode - "},
    {64006, u"Heated roller timeout.\nCode - "},
    {64007, u"Heated roller cam error.\nCode - "},
    {64008, u"Print roller cam error.\nCode - "},
    {64009, u"Dye film panel timeout.\nCode - "},
    {64010, u"Dye film panel unavailable.\nCode - "},
    {64011, u"Transfer film panel timeout.\nCode - "},
    {64012, u"Mag head home timeout.\nCode - "},
    {64013, u"Mag head move timeout.\nCode - "},
    {64014, u"Mag verify.\nCode - "},
    {64015, u"Cover open.\nCode - "},
    {64018, u"Transfer film expired.\nCode - "},
    {64019, u"Dye film expired.\nCode - "},
    {64020, u"Both films expired.\nCode - "},
    {64021, u"Index LED calibration failed.\nCode - "},
    {64022, u"Dye LED calibration failed.\nCode - "},
    {64023, u"Dye film not found.\nCode - "},
    {64024, u"Transfer film not found.\nCode - "},
    {64025, u"Film is fitted. Please remove.\nCode - "},
    {64026, u"No film is fitted.\nCode - "},
    {64027, u"Printhead timeout.\nCode - "},
    {64028, u"Failed to read from the SD card.\nCode - "},
    {64029, u"Failed to write to the SD card.\nCode - "},
    {64030, u"Internal storage media absent.\nCode - "},
    {64031, u"NOT USED.\nCode - "},
    {64102, u"Failed to update the contents of flash memory.\nCode - "},
    {64103, u"Failed to read the contents of flash memory.\nCode - "},
    {64304, u"FPGA programming error.\nCode - "},
    {64311, u"Firmware update failure.\nCode - "},
    {64315, u"Lumaseal slot empty.\nCode - "},
    {64350, u"Cleaning is overdue.\nCode - "},
    {64351, u"The printer has not been calibrated.\nCode - "},
    {64352, u"The printer is too hot to clean.\nCode - "},
    {64353, u"The printer is too hot to soak test.\nCode - "},
    {64354, u"No cleaning card.\nCode - "},
    {64355, u"Wrong card type detected.\nCode - "},
    {64356, u"Cleaning card jam.\nCode - "},
    {64357, u"Cleaning card not ejected.\nCode - "},
    {64400, u"General error.\nCode - "},
    {64410, u"The heater is over temperature.\nCode - "},
    {64411, u"The printhead is over temperature.\nCode - "},
    {64412, u"The heater sensor is disconnected.\nCode - "},
    {64413, u"The printhead is disconnected.\nCode - "},
    {61000, u"Status Message:"},
    {61001, u"Printer: "},
    {61002, u"Port: "},
    {61010, u"Status Utility"},
    {61020, u"Printer Status"},
    {61030, u"Printer Pooling is not supported for Firmware updates.\n\nDisable Printer Pooling to update your printer's firmware.\nFirmware checking is performed daily."},
    {61031, u"Firmware update"},
    {61032, u"Retry"},
    {61033, u"Clean Now"},
    {61034, u"Clean Later"},
    {61035, u"&OK"},
    {61036, u"Cancel"},
    {63000, u"NEW FIRMWARE\nNew firmware is available for your printer. Press Install to update the printer."},
    {63001, u"Install..."},
};

// The ids of a text map in ascending order, as set_difference below requires.
std::set<UINT> Ids(const std::map<UINT, std::u16string>& texts) {
    std::set<UINT> ids;
    for (const auto& t : texts) ids.insert(t.first);
    return ids;
}

TEST(LanguageLibraries, EnglishHoldsEveryGroupAndTheQuotedTexts) {
    auto english = TextsOf("eng");
    EXPECT_EQ(english.size(), 808u);
    size_t grouped = 0;
    for (const auto& g : kGroups) {
        size_t n = 0;
        // Each group scans the whole map and counts the ids between its bounds, inclusive.
        for (const auto& t : english)
            if (t.first >= g.first && t.first <= g.last) ++n;
        EXPECT_EQ(n, g.count) << g.first << " to " << g.last;
        grouped += n;
    }
    EXPECT_EQ(grouped, english.size()); // no text outside the groups
    for (const auto& q : kQuoted) {
        // Fatal, so that operator[] below never inserts an empty text for an id English lacks.
        ASSERT_TRUE(english.count(q.id)) << q.id;
        EXPECT_EQ(english[q.id], q.text) << q.id;
    }
}

TEST(LanguageLibraries, EachHoldsTheEnglishIdsLessItsOwnMissingOnes) {
    std::set<UINT> english = Ids(TextsOf("eng"));
    for (const auto& code : AllLanguageCodes()) {
        SCOPED_TRACE(code);
        ASSERT_NE(LanguageLibrary(code), nullptr);
        std::set<UINT> expected = english;
        // at throws for a code with no entry, so every language code must be listed in kMissing.
        for (UINT id : kMissing.at(code)) {
            // A missing id must be an English id; otherwise its entry in kMissing has no effect on
            // the expected set.
            EXPECT_TRUE(english.count(id)) << id << " is no English text";
            expected.erase(id);
        }
        auto texts = TextsOf(code);
        std::set<UINT> held = Ids(texts);
        // extra holds ids the library has but should not, and lacking holds the reverse. Both sets
        // are sorted, as set_difference needs, and only the first of each is printed.
        std::vector<UINT> extra, lacking;
        std::set_difference(held.begin(), held.end(), expected.begin(), expected.end(),
                            std::back_inserter(extra));
        std::set_difference(expected.begin(), expected.end(), held.begin(), held.end(),
                            std::back_inserter(lacking));
        EXPECT_TRUE(extra.empty()) << "first extra id " << (extra.empty() ? 0 : extra[0]);
        EXPECT_TRUE(lacking.empty()) << "first lacking id " << (lacking.empty() ? 0 : lacking[0]);
        // If 4000 is absent, operator[] yields an empty text that fails this comparison, and the
        // inserted empty entry is then also reported as blank below.
        EXPECT_EQ(texts[4000], kLanguageWord.at(code));
        // A text that is empty or holds only spaces, tabs and newlines has no other character, so
        // find_first_not_of returns npos.
        for (const auto& [id, text] : texts)
            EXPECT_NE(text.find_first_not_of(u" \t\n"), std::u16string::npos) << "blank text " << id;
    }
}

TEST(LanguageLibraries, UnitedStatesVariantDiffersIn36Texts) {
    auto english = TextsOf("eng");
    auto usa = TextsOf("usa");
    int differences = 0;
    // Only ids held by both libraries count; the two ids usa lacks, 64001 and 64031, add nothing.
    for (const auto& [id, text] : usa)
        if (english.count(id) && english[id] != text) ++differences;
    EXPECT_EQ(differences, 36);
    const Quoted quoted[] = {
        {10580, u"Color format"},
        {10730, u"Color correction"},
        {18042, u"Set units to millimeters or inches."},
        {10769, u"Printhead && image Positions..."},
        {10773, u"Printhead && image Positions..."},
        {10774, u"Printhead and image positions"},
        {10829, u"Printhead power"},
        {64019, u"The dye film has run out of prints.\nCode - "},
        {12102, u"Lumaseal\u00AE map"},
        {4000, u"ENG"},
    };
    // operator[] reads an empty text for an id the variant lacks, so a missing id fails as a
    // mismatch.
    for (const auto& q : quoted) EXPECT_EQ(usa[q.id], q.text) << q.id;
    // Two texts hold their English text twice, separated by a tab.
    for (UINT id : {10673u, 64315u}) EXPECT_EQ(usa[id], english[id] + u"\t" + english[id]) << id;
    // The watermark-map title loses the English text's trailing blank.
    EXPECT_EQ(english[12102], u"Lumaseal\u00AE map ");
}

// Words that stay as they are in every language: names of products and designs, colour and
// unit abbreviations, and a few terms of the trade.
const std::set<std::u16string> kNeutralWords = {
    u"OK", u"YMC", u"YMCK", u"K", u"ISO", u"mm", u"ms", u"s", u"C", u"Lumagraph", u"Lumaseal",
    u"Lumapatch", u"Certimark", u"Certipatch", u"Huetrue", u"Corvane", u"Quillon", u"Ondrell",
    u"Flex", u"Trustkey", u"Tessara", u"Trelvo", u"Velmor", u"Sarnet", u"USB", u"TCP", u"IP",
    u"LCD", u"RFID", u"FPGA", u"SD", u"PRN", u"LED", u"CR", u"Gamma", u"Offline", u"Online"};

// Words spelled as in English in a language's own vocabulary.
const std::map<std::string, std::set<std::u16string>> kSameWords = {
    {"fra", {u"Image", u"Rotation", u"Version", u"Copies", u"Orientation", u"Portrait",
             u"Saturation", u"Options", u"Cubes", u"Description", u"Normal", u"Standard",
             u"Format", u"Position", u"Message", u"Code", u"Service", u"Date", u"Type"}},
    {"deu", {u"Rotation", u"Version", u"Normal", u"Status", u"Name", u"Info", u"Standard",
             u"Format", u"Position", u"Service", u"Code", u"Film"}},
    {"dan", {u"Rotation", u"Version", u"Normal", u"Status", u"Info", u"Standard", u"Format",
             u"Position", u"Service", u"Film", u"Printer"}},
    {"ita", {u"No", u"Standard", u"Status", u"Info", u"Film", u"File"}},
    {"spa", {u"No", u"Error", u"Normal", u"Color", u"Standard", u"Info"}},
    {"por", {u"Normal", u"Status", u"Standard", u"Info"}},
    {"tur", {u"Normal", u"Status", u"Standart", u"Film"}},
    {"rom", {u"Normal", u"Status", u"Standard", u"Info", u"Film", u"Contrast", u"Card"}},
    {"plk", {u"Status", u"Standard", u"Info"}},
};

// True when every word of an untranslated text needs no translation in that language.
bool NeedsNoTranslation(const std::string& code, const std::u16string& text) {
    // These are per-language exceptions; a language with no entry in kSameWords accepts only the
    // neutral words.
    auto same = kSameWords.find(code);
    std::u16string word;
    // Checks the word collected so far. Empty words come from consecutive separators and always
    // pass. Matching is case-sensitive, so "ok" is in neither set.
    auto wordIsFine = [&] {
        if (word.empty()) return true;
        if (kNeutralWords.count(word)) return true;
        return same != kSameWords.end() && same->second.count(word) > 0;
    };
    // A word is a maximal run of ASCII letters. Any other character, including digits,
    // punctuation, accented letters and other scripts, ends the word and is not itself checked.
    // The appended blank ends the last word. Example: for dan, "Printer: USB" gives Printer (a
    // Danish same word) and USB (neutral), so it passes; for fra, Printer fails.
    for (char16_t c : text + u" ") {
        bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (letter) {
            word.push_back(c);
            continue;
        }
        if (!wordIsFine()) return false;
        word.clear();
    }
    // A text with no ASCII letters at all, such as one in another script, always counts as needing
    // no translation.
    return true;
}

TEST(LanguageLibraries, TranslationsLeaveNothingInEnglish) {
    auto english = TextsOf("eng");
    for (const auto& code : AllLanguageCodes()) {
        // English and its United States variant are the reference, not translations.
        if (code == "eng" || code == "usa") continue;
        SCOPED_TRACE(code);
        // A language still built from the English texts is reported once and its texts skipped,
        // rather than failing on nearly every id.
        if (WithoutOwnTexts(code)) {
            ADD_FAILURE() << "trvm" << code << " is still built from the English texts";
            continue;
        }
        int left = 0;
        for (const auto& [id, text] : TextsOf(code)) {
            // The language word 4000 differs by design. english[id] inserts an empty text for an
            // id English lacks, so such a text counts as differing and passes.
            if (id == 4000 || text != english[id] || NeedsNoTranslation(code, text)) continue;
            // Only the first ten are printed; left counts them all for the final check.
            if (++left <= 10) ADD_FAILURE() << "text " << id << " left in English: " << Utf8(text);
        }
        EXPECT_EQ(left, 0);
    }
}

// The templates too: a caption or control text identical to the English template's is allowed
// only where the words need no translation (a control whose string the language lacks keeps its
// template text, so that text must already be in the language).
TEST(LanguageLibraries, TemplatesLeaveNothingInEnglish) {
    HMODULE english = LanguageLibrary("eng");
    ASSERT_NE(english, nullptr);
    // Names come from English; a name that a library lacks makes its load below fail fatally.
    const auto names = TemplateNames(english);
    for (const auto& code : AllLanguageCodes()) {
        // Unlike the strings test, a library without its own texts is skipped here without a
        // failure, since that test already reports it.
        if (code == "eng" || code == "usa" || WithoutOwnTexts(code)) continue;
        SCOPED_TRACE(code);
        HMODULE module = LanguageLibrary(code);
        ASSERT_NE(module, nullptr);
        int left = 0;
        auto check = [&](const std::u16string& mine, const std::u16string& theirs,
                         const std::string& where) {
            // Empty texts, texts that differ from English, and texts made only of neutral or same
            // words are accepted.
            if (mine.empty() || mine != theirs || NeedsNoTranslation(code, mine)) return;
            if (++left <= 10) ADD_FAILURE() << where << " left in English: " << Utf8(mine);
        };
        for (const auto& name : names) {
            plat::DialogTemplateData mine, reference;
            ASSERT_TRUE(plat::LoadDialogTemplate(module, NameArg(name), &mine)) << Utf8(name);
            ASSERT_TRUE(plat::LoadDialogTemplate(english, NameArg(name), &reference));
            check(mine.title, reference.title, Utf8(name) + " caption");
            // Controls by id and by which of the controls with that id they are.
            std::map<std::pair<DWORD, int>, std::u16string> englishTexts;
            // seen counts how often each id has appeared so far, so the n-th control with an id
            // pairs with the n-th control with that id in the other template. If both templates
            // hold three controls with id 100, the second is compared with the second.
            std::map<DWORD, int> seen;
            // Controls whose title is a resource number carry no text and are left out.
            for (const auto& item : reference.items)
                if (!item.title.isOrdinal)
                    englishTexts[{item.id, ++seen[item.id]}] = item.title.text;
            // Cleared so the language's template counts occurrences from one again.
            seen.clear();
            for (const auto& item : mine.items) {
                auto it = englishTexts.find({item.id, ++seen[item.id]});
                // A control with no English counterpart at the same id and position, or with a
                // numeric title, is not checked.
                if (it == englishTexts.end() || item.title.isOrdinal) continue;
                // The id is printed as a signed 32-bit value, so 0xFFFFFFFF appears as -1.
                check(item.title.text, it->second,
                      Utf8(name) + " control " + std::to_string(int32_t(item.id)));
            }
        }
        EXPECT_EQ(left, 0);
    }
}

} // namespace
