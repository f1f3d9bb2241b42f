#include "header_rules.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "common/mag_track_forms.h"
#include "frame_scan.h"

namespace trvsim {

namespace {

using detail::DecodeContext;

enum class Value {
    None,          // the word alone ("BSO", "CR79")
    Unsigned,      // "%u": decimal without sign or leading zero, at most 4294967295
    Signed,        // "%i": the same with an optional "-"
    OneOf,         // one of the listed texts
    Hex,           // "%X": upper-case hexadecimal without leading zero, at most eight digits
    Mask,          // "%06X": at least six upper-case hexadecimal digits
    Corners,       // "%u,%u,%u,%u": x, y, x + width, y + height of an area on the card
    TypeAndLength, // "%d:%d" with the type 0, 1 or 2
    Version,       // "2.0.22.0", then "-" and the printer's firmware text for family 3
    Language,      // the language word of a language library
};

constexpr uint8_t kFamily1 = 1, kFamily3 = 2, kBoth = kFamily1 | kFamily3;
// The card an area word lies on: along a line at most the longest standard card line (family 1's
// 1026 dots), across at most the card's 642 rows.
constexpr uint64_t kCardLineDots = 1026, kCardRowDots = 642;
constexpr int64_t kAny = -1;

struct WordRule {
    std::string_view name;
    Value value = Value::None;
    std::string_view choices = {}; // Value::OneOf: the texts, separated by "|"
    uint8_t families = kBoth;
    int most = 1;         // how often the word may stand
    int64_t never = kAny; // a value the word never carries: the word is left out then
    uint32_t low = 0, high = 0xFFFFFFFFu; // Value::Unsigned: the range
};

// The words in the order in which a header carries them. The closing word ("KEE" for family 1,
// "KGE2", "KEE1" or "KEE4" for family 3) divides the header: an encode-only or laminate-only side
// ends with it, a print side carries the print group behind it.
constexpr std::array kRules = {
    WordRule{"NOC", Value::Unsigned},
    WordRule{"BBB", Value::Unsigned, {}, kFamily1},
    WordRule{"BSO", Value::None, {}, kFamily3},
    WordRule{"VER", Value::Version},
    WordRule{"LAN", Value::Language},
    WordRule{"TDT", Value::Hex},
    WordRule{"CR79"},
    WordRule{"RSP", Value::OneOf, "FAST|DEF|HQ", kFamily3},
    WordRule{"ERAON", Value::None, {}, kFamily3},
    WordRule{"REA", Value::Corners, {}, kFamily3},
    WordRule{"EAS", Value::Unsigned, {}, kFamily3, 1, 32767}, // power x 65535 / 100; 50 is left out
    WordRule{"EAE", Value::Unsigned, {}, kFamily3, 1, 32767},
    WordRule{"EAW", Value::Unsigned, {}, kFamily3, 1, 50, 0, 100},
    WordRule{"FT", Value::OneOf, "1|3|6|8"},
    WordRule{"JIS2"},
    WordRule{"MGVON"},
    WordRule{"COE", Value::OneOf, "H|L"},
    WordRule{"MAG", Value::OneOf, "1|2|3", kBoth, 3},
    WordRule{"HFD", Value::OneOf, "ON", kFamily1},
    WordRule{"REJ", Value::OneOf, "ON|OFF", kFamily1},
    WordRule{"ESS", Value::OneOf, "1|2", kFamily1},
    WordRule{"LAM", Value::Unsigned, {}, kFamily1, 1, kAny, 0, 11},
    WordRule{"LAM_DEG", Value::Unsigned, {}, kFamily1},
    WordRule{"LAM_SPD", Value::Unsigned, {}, kFamily1},
    WordRule{"LAM_DLY", Value::Unsigned, {}, kFamily1},
    WordRule{"LAM_LEN", Value::Unsigned, {}, kFamily1},
    WordRule{"LAM_STA", Value::Signed, {}, kFamily1},
    WordRule{"LAM_END", Value::Unsigned, {}, kFamily1},
    WordRule{"LAM_FLM", Value::OneOf, "0|1", kFamily1},
    WordRule{"closing word"},
    WordRule{"AS2", Value::None, {}, kFamily1},
    WordRule{"SLW", Value::OneOf, "ON|OFF"},
    WordRule{"XLI", Value::TypeAndLength},
    WordRule{"DPX", Value::OneOf, "ON|OFF"},
    WordRule{"BAC", Value::OneOf, "O|CO|KO|CKO|C|K|CK"},
    WordRule{"PAG", Value::OneOf, "1|2"},
    WordRule{"IMF", Value::OneOf, "BGR|BGRK|K"},
    WordRule{"XCO", Value::OneOf, "0"},
    WordRule{"YCO", Value::OneOf, "0"},
    WordRule{"WID", Value::Unsigned},
    WordRule{"HGT", Value::Unsigned},
    WordRule{"OVR", Value::OneOf, "ON|OFF"},
    WordRule{"NNN", Value::OneOf, "ON|OFF"},
    WordRule{"USF", Value::OneOf, "ON|OFF"},
    WordRule{"LST", Value::Unsigned},
    WordRule{"CKI", Value::OneOf, "ON|OFF"},
    WordRule{"LSM", Value::Mask},
    WordRule{"TRO", Value::OneOf, "0|90|180|270"},
    WordRule{"PCT", Value::Corners, {}, kBoth, 2},
    WordRule{"PAT", Value::Unsigned, {}, kBoth, 1, kAny, 1, 25},
    WordRule{"LPA", Value::OneOf, "ON|OFF"},
    WordRule{"NCT", Value::Corners, {}, kBoth, 2},
    WordRule{"ICC", Value::Unsigned, {}, kBoth, 1, kAny, 0, 4},
    // The printhead powers are percentages.
    WordRule{"CPW", Value::Unsigned, {}, kBoth, 1, kAny, 0, 100},
    WordRule{"KPW", Value::Unsigned, {}, kBoth, 1, 50, 0, 100},
    WordRule{"OPW", Value::Unsigned, {}, kBoth, 1, 50, 0, 100},
    WordRule{"DDD", Value::Unsigned, {}, kBoth, 1, 0},
    WordRule{"SOI", Value::Unsigned, {}, kBoth, 1, 50}, // 50 + or - the setting, which is not 0
    WordRule{"EOI", Value::Unsigned, {}, kBoth, 1, 50},
};

constexpr int RuleOf(std::string_view name) {
    for (size_t i = 0; i < kRules.size(); ++i)
        if (kRules[i].name == name) return int(i);
    return -1;
}

// Rule numbers the conditions below name.
enum : int {
    kNoc = RuleOf("NOC"),
    kBbb = RuleOf("BBB"),
    kBso = RuleOf("BSO"),
    kVer = RuleOf("VER"),
    kLan = RuleOf("LAN"),
    kTdt = RuleOf("TDT"),
    kEraon = RuleOf("ERAON"),
    kRea = RuleOf("REA"),
    kMgvon = RuleOf("MGVON"),
    kMag = RuleOf("MAG"),
    kRej = RuleOf("REJ"),
    kEss = RuleOf("ESS"),
    kLam = RuleOf("LAM"),
    kLamDeg = RuleOf("LAM_DEG"),
    kLamFlm = RuleOf("LAM_FLM"),
    kClosing = RuleOf("closing word"),
    kAs2 = RuleOf("AS2"),
    kSlw = RuleOf("SLW"),
    kRsp = RuleOf("RSP"),
    kXli = RuleOf("XLI"),
    kDpx = RuleOf("DPX"),
    kBac = RuleOf("BAC"),
    kPag = RuleOf("PAG"),
    kImf = RuleOf("IMF"),
    kXco = RuleOf("XCO"),
    kYco = RuleOf("YCO"),
    kWid = RuleOf("WID"),
    kHgt = RuleOf("HGT"),
    kOvr = RuleOf("OVR"),
    kNnn = RuleOf("NNN"),
    kUsf = RuleOf("USF"),
    kLst = RuleOf("LST"),
    kTro = RuleOf("TRO"),
    kPat = RuleOf("PAT"),
    kLpa = RuleOf("LPA"),
    kNct = RuleOf("NCT"),
    kIcc = RuleOf("ICC"),
    kCpw = RuleOf("CPW"),
};

constexpr std::array<std::string_view, 15> kLanguageWords = {"ENG", "DEU", "FRA", "ITA", "SPA",
                                                             "POR", "POL", "RUS", "TUR", "DAN",
                                                             "JPN", "KOR", "SCH", "TCH", "RON"};

bool IsDigits(std::string_view s, bool hex) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [hex](char c) {
        return (c >= '0' && c <= '9') || (hex && c >= 'A' && c <= 'F');
    });
}

// A "%u" number: its value, or nothing when the text is not one.
std::optional<uint32_t> UnsignedText(std::string_view s) {
    if (!IsDigits(s, false) || (s.size() > 1 && s[0] == '0') || s.size() > 10) return std::nullopt;
    auto v = ParseUnsigned(s);
    if (!v || *v > 0xFFFFFFFFu) return std::nullopt;
    return uint32_t(*v);
}

std::optional<int64_t> SignedText(std::string_view s) {
    bool negative = !s.empty() && s[0] == '-';
    auto v = UnsignedText(negative ? s.substr(1) : s);
    if (!v || (negative && *v == 0) || *v > (negative ? 0x80000000u : 0x7FFFFFFFu))
        return std::nullopt;
    return negative ? -int64_t(*v) : int64_t(*v);
}

bool IsChoice(std::string_view choices, std::string_view value) {
    size_t at = 0;
    while (at <= choices.size()) {
        size_t bar = choices.find('|', at);
        if (choices.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at) ==
            value)
            return true;
        if (bar == std::string_view::npos) break;
        at = bar + 1;
    }
    return false;
}

// What a value of the rule must look like, for messages.
std::string Expected(const WordRule& rule) {
    switch (rule.value) {
    case Value::None:
        return "nothing after the word";
    case Value::Unsigned:
        if (rule.low != 0 || rule.high != 0xFFFFFFFFu)
            return "a decimal number from " + std::to_string(rule.low) + " to " +
                   std::to_string(rule.high);
        return "a decimal number without sign or leading zero";
    case Value::Signed:
        return "a signed decimal number";
    case Value::OneOf: {
        std::string list(rule.choices);
        std::replace(list.begin(), list.end(), '|', ' ');
        return "one of " + list;
    }
    case Value::Hex:
        return "upper-case hexadecimal of at most eight digits without leading zero";
    case Value::Mask:
        return "six upper-case hexadecimal digits";
    case Value::Corners:
        return "four decimal numbers: the corners of an area on the card (x at most " +
               std::to_string(kCardLineDots) + ", y at most " + std::to_string(kCardRowDots) +
               ", the second corner not before the first)";
    case Value::TypeAndLength:
        return "the image type 0, 1 or 2, \":\" and a length";
    case Value::Version:
        return "2.0.22.0, on family 3 with \"-\" and the printer's firmware text (printable, at most 19 bytes)";
    case Value::Language:
        return "a language word such as ENG";
    }
    return {};
}

bool ValueFits(const WordRule& rule, std::string_view value, int family) {
    switch (rule.value) {
    case Value::None:
        return value.empty();
    case Value::Unsigned: {
        auto v = UnsignedText(value);
        return v && *v >= rule.low && *v <= rule.high;
    }
    case Value::Signed:
        return SignedText(value).has_value();
    case Value::OneOf:
        return IsChoice(rule.choices, value);
    case Value::Hex:
        return IsDigits(value, true) && value.size() <= 8 && (value.size() == 1 || value[0] != '0');
    case Value::Mask:
        return IsDigits(value, true) && value.size() >= 6 && value.size() <= 8 &&
               (value.size() == 6 || value[0] != '0');
    case Value::Corners: {
        uint64_t v[4] = {};
        size_t parts = 0, at = 0;
        while (true) {
            size_t comma = value.find(',', at);
            auto n = UnsignedText(value.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
            if (!n || parts == 4) return false;
            v[parts++] = *n;
            if (comma == std::string_view::npos) break;
            at = comma + 1;
        }
        return parts == 4 && v[0] <= v[2] && v[2] <= kCardLineDots && v[1] <= v[3] && v[3] <= kCardRowDots;
    }
    case Value::TypeAndLength: {
        size_t colon = value.find(':');
        if (colon == std::string_view::npos) return false;
        auto type = SignedText(value.substr(0, colon));
        return type && *type >= 0 && *type <= 2 && SignedText(value.substr(colon + 1));
    }
    case Value::Version: {
        // Family 3 adds the firmware text the printer reported (at most 19 printable bytes)
        // after a "-".
        constexpr std::string_view kVersion = "2.0.22.0";
        if (value.substr(0, kVersion.size()) != kVersion) return false;
        std::string_view rest = value.substr(kVersion.size());
        const bool printable = std::all_of(rest.begin(), rest.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
        return rest.empty() ||
               (family == 3 && rest[0] == '-' && rest.size() >= 2 && rest.size() <= 20 && printable);
    }
    case Value::Language:
        return std::find(kLanguageWords.begin(), kLanguageWords.end(), value) !=
               kLanguageWords.end();
    }
    return false;
}

// The words of one header placed on the word table.
class HeaderCheck {
  public:
    HeaderCheck(DecodeContext& ctx, const std::vector<JobWord>& words, size_t sizeStart,
                uint64_t textEnd)
        : ctx_(ctx), words_(words), sizeStart_(sizeStart), textEnd_(textEnd),
          family_(HeaderFamily(words)), rule_(words.size(), -1) {
        first_.fill(-1);
        count_.fill(0);
    }

    void Run() {
        Place();
        CheckFrontAndBack();
        CheckFirstGroup();
        if (PrintSide())
            CheckPrintGroup();
        else
            CheckEncodeOrLaminateOnly();
        CheckPlaneSizes();
    }

  private:
    bool Has(int r) const { return first_[size_t(r)] >= 0; }
    const JobWord& Word(int r) const { return words_[size_t(first_[size_t(r)])]; }
    std::string_view ValueOf(int r) const {
        return Has(r) ? std::string_view(Word(r).value) : std::string_view();
    }
    static std::string Name(int r) { return std::string(kRules[size_t(r)].name); }
    bool PrintSide() const {
        return Has(kClosing) && size_t(first_[size_t(kClosing)]) + 1 < words_.size();
    }

    // Where a missing word belongs: at the first word placed after its place in the table.
    uint64_t PlaceOf(int r) const {
        for (size_t i = 0; i < words_.size(); ++i)
            if (rule_[i] > r) return words_[i].offset;
        return textEnd_;
    }
    void Require(int r, const std::string& why) {
        if (!Has(r)) ctx_.Violate(PlaceOf(r), "header word " + Name(r) + " missing: " + why);
    }
    // The word b must stand right after the word a (both present).
    void RequireNext(int a, int b) {
        if (!Has(a)) return;
        if (!Has(b) || first_[size_t(b)] != first_[size_t(a)] + 1)
            ctx_.Violate(Has(b) ? Word(b).offset : PlaceOf(b),
                         Name(b) + " must follow " + Name(a) + " directly");
    }
    void Forbid(int r, const std::string& why) {
        if (Has(r)) ctx_.Violate(Word(r).offset, "header word " + Name(r) + " " + why);
    }

    // Gives each word its rule, in the table's order; reports words out of order, unknown words,
    // words of the other family and values that do not fit. The data of a magnetic track is
    // checked against what its stripe records; the application's command text of a family-3
    // header (after the last word of the table) is taken as it stands.
    void Place() {
        int last = -1, lastTrack = 0;
        bool inTrack = false, jisHeader = false;
        mag_track::Form trackForm = mag_track::Form::IsoAlphanumeric;
        for (size_t i = 0; i < sizeStart_; ++i) {
            const JobWord& w = words_[i];
            // A track is its option words and one word of data, read as data whatever it spells.
            // After the data the header goes on: a word there that is no header word (the rest of
            // data that held a ",") is reported.
            if (w.trackData) {
                if (inTrack) CheckTrackData(w, lastTrack, trackForm);
                inTrack = false;
                continue;
            }
            int r = IsClosingWord(w) ? kClosing : RuleOf(w.name);
            if (inTrack && IsTrackOptionWord(w.text)) {
                NoteTrackOption(w.text, &trackForm);
                continue;
            }
            if (freeText_ != npos) continue;
            if (w.name.size() == 3 && w.name.rfind("SZ", 0) == 0)
                continue; // a misplaced plane size: reported with the sizes
            const bool fits =
                r >= 0 && (r > last || (r == last && count_[size_t(r)] < kRules[size_t(r)].most));
            if (!fits) {
                if (family_ == 3 && last >= kIcc && PrintSide()) {
                    freeText_ = i;
                    continue;
                }
                if (r < 0)
                    ctx_.Violate(w.offset, "\"" + w.text + "\" is not a word of the job header");
                else if (r == last)
                    ctx_.Violate(w.offset, "header word " + Name(r) + " stands more often than " +
                                               std::to_string(kRules[size_t(r)].most) + " times");
                else
                    ctx_.Violate(w.offset, "header word " + Name(r) + " stands after " +
                                               Name(last) +
                                               ", out of the order of the header words");
                continue;
            }
            const WordRule& rule = kRules[size_t(r)];
            if (r != kClosing) {
                uint8_t familyBit = family_ == 1 ? kFamily1 : kFamily3;
                if (!(rule.families & familyBit))
                    ctx_.Violate(w.offset, "header word " + w.text + " is not a word of family " +
                                               std::to_string(family_));
                if (!ValueFits(rule, w.value, family_))
                    ctx_.Violate(w.offset, "header word " + w.text + ": " + Name(r) + " takes " +
                                               Expected(rule));
                else if (rule.never != kAny && UnsignedText(w.value) == uint32_t(rule.never))
                    ctx_.Violate(
                        w.offset,
                        "header word " + w.text +
                            " carries the value that is never sent: the word is left out then");
            }
            rule_[i] = r;
            if (first_[size_t(r)] < 0) first_[size_t(r)] = int(i);
            ++count_[size_t(r)];
            last = r;
            if (r == RuleOf("JIS2")) jisHeader = true;
            if (r == kMag) {
                if (w.value.size() == 1)
                    trackForm = mag_track::DefaultFormOf(w.value[0] - '0', jisHeader);
                if (w.value.size() == 1 && w.value[0] - '0' <= lastTrack)
                    ctx_.Violate(w.offset, "track " + w.value + " stands after track " +
                                               std::to_string(lastTrack) +
                                               ", out of the order of the header words");
                inTrack = true;
                if (w.value.size() == 1) lastTrack = w.value[0] - '0';
            }
        }
        if (inTrack)
            ctx_.Violate(textEnd_, "track " + std::to_string(lastTrack) + " carries no data: the header ends after its word");
        if (freeText_ != npos) {
            const JobWord& lastWord = words_[sizeStart_ - 1];
            uint64_t length = lastWord.offset + lastWord.text.size() - words_[freeText_].offset;
            if (length > 255)
                ctx_.Violate(words_[freeText_].offset, "the application's command text holds " +
                                                           std::to_string(length) +
                                                           " bytes, at most 255 are sent");
        }
    }

    // A track's option word that names the characters it records ("MPCn", "JIS2").
    static void NoteTrackOption(std::string_view word, mag_track::Form* form) {
        if (word == "JIS2") *form = mag_track::Form::Jis2;
        if (word.substr(0, 3) == "MPC" && *form != mag_track::Form::Jis2)
            if (auto bits = UnsignedText(word.substr(3))) mag_track::FormOfBitsWord(*bits, form);
    }

    // A track's data is what its stripe records in the track's form: its characters, its length,
    // nothing after its end, and something besides its sentinels.
    void CheckTrackData(const JobWord& data, int track, mag_track::Form form) {
        const mag_track::Verdict v = mag_track::CheckTrackData(
            reinterpret_cast<const uint8_t*>(data.text.data()), data.text.size(), form, true);
        const std::string named = "track " + std::to_string(track);
        const mag_track::FormRule rule = mag_track::RuleOf(form);
        switch (v.What) {
        case mag_track::Fault::None: return;
        case mag_track::Fault::TooLong:
            ctx_.Violate(data.offset, named + " holds " + std::to_string(v.Count) + " characters, its stripe holds at most " +
                                          std::to_string(rule.Most) + " " + rule.Name + " characters");
            return;
        case mag_track::Fault::Empty:
            ctx_.Violate(data.offset, named + " carries no data (\"" + data.text + "\")");
            return;
        case mag_track::Fault::AfterEnd:
            ctx_.Violate(data.offset, named + " holds " + CharacterName(v.Char) +
                                          " after its end, which no reader of the stripe reaches");
            return;
        default:
            ctx_.Violate(data.offset, named + " holds " + CharacterName(v.Char) + ", which its " + rule.Name +
                                          " characters cannot record");
            return;
        }
    }

    static std::string CharacterName(uint32_t c) {
        if (c >= 0x20 && c < 0x7F) return "\"" + std::string(1, char(c)) + "\"";
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", unsigned(c));
        return code;
    }

    // A back header (no VER) goes from the copies word straight to the closing word.
    void CheckFrontAndBack() {
        if (Has(kVer)) {
            Require(kLan, "a front header carries the language word");
            Require(kTdt, "a front header carries the time word");
            return;
        }
        for (int r = kBso; r < kClosing; ++r)
            if (r != kVer)
                Forbid(r, "stands in a back header (one without VER), which has no words between "
                          "NOC and the closing word");
    }

    void CheckFirstGroup() {
        if (Has(kBbb) && (ValueOf(kNoc) != "0" || first_[size_t(kBbb)] != first_[size_t(kNoc)] + 1))
            ctx_.Violate(Word(kBbb).offset, "BBB follows NOC0 directly");
        RequireNext(kEraon, kRea);
        if (Has(kRea) && !Has(kEraon))
            ctx_.Violate(Word(kRea).offset, "REA stands only after ERAON");
        if (Has(kMgvon) && !Has(kMag))
            ctx_.Violate(Word(kMgvon).offset, "MGVON in a header without a magnetic track");
        // The laminating group: ESS, LAM and the seven LAM_ words, after the card-reject word.
        if (Has(kLam)) {
            RequireNext(kEss, kLam);
            Require(kEss, "the laminating group opens with the eject side");
            Require(kRej, "a laminating printer sends the card-reject word");
            for (int r = kLamDeg; r <= kLamFlm; ++r)
                Require(r, "the laminating group is whole");
            auto mode = UnsignedText(ValueOf(kLam));
            auto eject = UnsignedText(ValueOf(kEss));
            // The eject side that each lamination mode goes with.
            constexpr uint32_t kEjectOfMode[] = {1, 1, 2, 2, 1, 1, 2, 2, 2, 1, 2, 1};
            if (mode && *mode <= 11 && eject && *eject != kEjectOfMode[*mode])
                ctx_.Violate(Word(kEss).offset,
                             "ESS" + std::string(ValueOf(kEss)) + " with lamination mode " +
                                 std::to_string(*mode) + ", which ejects on side " +
                                 std::to_string(kEjectOfMode[*mode]));
            if (mode && PrintSide() && *mode >= 1 && *mode <= 3)
                ctx_.Violate(Word(kLam).offset, "lamination mode " + std::to_string(*mode) +
                                                    " is for laminate-only cards");
            if (mode && !PrintSide() && *mode > 3)
                ctx_.Violate(Word(kLam).offset,
                             "lamination mode " + std::to_string(*mode) + " is for printed cards");
        } else {
            for (int r = kLamDeg; r <= kLamFlm; ++r)
                Forbid(r, "stands without LAM");
            if (Has(kEss)) Require(kRej, "the eject-side word comes with the card-reject word");
        }
    }

    void CheckEncodeOrLaminateOnly() {
        // Family 1 announces such a side with no copies to print and the card count in BBB.
        if (family_ == 1) {
            if (ValueOf(kNoc) != "0")
                ctx_.Violate(Word(kNoc).offset,
                             "an encode-only or laminate-only side of family 1 sends NOC0");
            Require(kBbb, "an encode-only or laminate-only side of family 1 sends the card count");
        }
    }

    void CheckPrintGroup() {
        Forbid(kBbb, "stands only in an encode-only or laminate-only side");
        for (int r : {kDpx, kXco, kYco, kWid, kHgt, kOvr, kIcc})
            Require(r, "every print side carries it");
        if (family_ == 1) {
            Require(kAs2, "family 1 sends it on every print side");
            RequireNext(kAs2, kSlw);
        }
        if (Has(kRsp) && Has(kSlw))
            ctx_.Violate(Word(kSlw).offset,
                         "SLW (lines GC and GCX) and RSP (the other lines) in one header");
        if (family_ == 1 && Has(kXli) && Has(kWid)) {
            std::string_view v = ValueOf(kXli);
            std::string_view length = v.substr(v.find(':') + 1);
            if (length != ValueOf(kWid) && v != "0:1026")
                ctx_.Violate(Word(kXli).offset,
                             "XLI" + std::string(v) +
                                 ": family 1 sends the printable length (WID) or 0:1026");
        }
        if (Has(kBac) && (!Has(kVer) || ValueOf(kDpx) != "ON"))
            ctx_.Violate(Word(kBac).offset,
                         "BAC stands only in the front header of a two-sided card (DPXON)");
        if (Has(kVer) && !Has(kBso)) Require(kPag, "a front header carries the page word");
        if (Has(kPag) && ValueOf(kPag) != (Has(kVer) ? "1" : "2"))
            ctx_.Violate(Word(kPag).offset, std::string(Has(kVer) ? "a front" : "a back") +
                                                " header sends PAG" + (Has(kVer) ? "1" : "2"));
        RequireNext(kPag, kImf);
        if (Has(kImf) && !Has(kPag)) ctx_.Violate(Word(kImf).offset, "IMF stands only after PAG");
        CheckOvercoatGroup();
        if ((ValueOf(kIcc) == "3" || ValueOf(kIcc) == "4"))
            Require(kCpw, "colour correction 3 and 4 send the colour power");
        if (Has(kCpw) && ValueOf(kCpw) == "50" && (ValueOf(kIcc) == "1" || ValueOf(kIcc) == "2"))
            ctx_.Violate(Word(kCpw).offset, "CPW50 with ICC" + std::string(ValueOf(kIcc)) +
                                                ": the default power is not sent");
    }

    // Overcoat off leaves out the watermark, area, patch and hole words; overcoat on names the
    // watermark flags, and a watermark or patch brings its four words.
    void CheckOvercoatGroup() {
        if (ValueOf(kOvr) == "OFF") {
            for (int r = kNnn; r <= kNct; ++r)
                Forbid(r, "stands after OVROFF, which leaves out the overcoat's words");
            return;
        }
        if (ValueOf(kOvr) != "ON") return;
        Require(kNnn, "OVRON is followed by the watermark flags");
        RequireNext(kNnn, kUsf);
        int lstWords = 0;
        for (int r = kLst; r <= kTro; ++r)
            lstWords += Has(r) ? 1 : 0;
        bool watermark = ValueOf(kNnn) == "ON" || ValueOf(kUsf) == "ON";
        if (lstWords > 0 || watermark)
            for (int r = kLst; r <= kTro; ++r)
                Require(r, "the watermark words come as four");
        if (lstWords > 0 && !watermark)
            Require(kPat, "watermark words without a watermark are those of a patch");
        if (Has(kPat)) {
            if (!Has(kVer)) Forbid(kPat, "stands only in a front header");
            if (lstWords == 0)
                ctx_.Violate(Word(kPat).offset,
                             "PAT comes after the watermark words LST, CKI, LSM and TRO");
            RequireNext(kPat, kLpa);
        } else {
            Forbid(kLpa, "stands only after PAT");
        }
    }

    // Plane sizes are plain decimal numbers like every other value. The planes a side sends are
    // those its IMF word names; a side without IMF (a back without ink) sends at most its resin.
    void CheckPlaneSizes() {
        std::string_view planes = Has(kImf) ? ValueOf(kImf) : std::string_view("K");
        for (size_t i = sizeStart_; i < words_.size(); ++i) {
            const JobWord& w = words_[i];
            if (planes.find(w.name[2]) == std::string_view::npos)
                ctx_.Violate(w.offset, "plane size " + w.text + " on a side whose planes are " +
                                           std::string(planes));
            if (ParseUnsigned(w.value) && !UnsignedText(w.value))
                ctx_.Violate(w.offset, "plane size " + w.text + " is not a plain decimal number");
        }
    }

    static constexpr size_t npos = size_t(-1);
    DecodeContext& ctx_;
    const std::vector<JobWord>& words_;
    size_t sizeStart_;
    uint64_t textEnd_;
    int family_;
    std::vector<int> rule_; // per word: its rule, or -1 (track data, command text, not placed)
    std::array<int, kRules.size()> first_;
    std::array<int, kRules.size()> count_;
    size_t freeText_ = npos; // first word of a family-3 application's command text
};

} // namespace

void CheckHeaderWords(DecodeContext& ctx, const std::vector<JobWord>& words, size_t sizeStart,
                      uint64_t textEnd) {
    HeaderCheck(ctx, words, sizeStart, textEnd).Run();
}

void CheckBackAgainstFront(DecodeContext& ctx, const DecodedSide& front, const DecodedSide& back) {
    const JobWord* backDpx = FindWord(back.words, "DPX");
    if (backDpx && backDpx->value != "ON")
        ctx.Violate(backDpx->offset, "the back of a two-sided card sends DPXON");
    if (!front.printHeader || !back.printHeader) return;
    // "BAC" names the back's panels: C colour, K resin, O overcoat; no word when it has none.
    const JobWord* imf = FindWord(back.words, "IMF");
    const JobWord* ovr = FindWord(back.words, "OVR");
    std::string expected;
    if (imf) expected = imf->value == "BGR" ? "C" : imf->value == "K" ? "K" : "CK";
    if (ovr && ovr->value == "ON") expected += "O";
    const JobWord* bac = FindWord(front.words, "BAC");
    std::string announced = bac ? bac->value : "";
    if (announced != expected)
        ctx.Violate(bac ? bac->offset : front.offset,
                    "the front announces the back's panels as \"" + announced +
                        "\", the back frame prints \"" + expected + "\"");
}

} // namespace trvsim
