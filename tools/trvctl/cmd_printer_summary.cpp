// trvctl printer summary: one line per printer with the choices of its default settings record
// that tell the printers apart (model, family, card, colour correction); `devmode` shows the rest.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli.hpp"
#include "common/card_devmode.h"
#include "plat/driverui.h"
#ifdef TRVCTL_HAVE_LANGUAGE
#include "common/language_loader.h"
#endif

namespace trvctl {
namespace {

// The texts that name each colour correction value in the driver's colour-correction list: the
// second family lists the four rendering intents first, the other families the gammas.
constexpr UINT kColourCorrectionTexts[] = {10733, 10734, 10735, 10731, 10736,
                                           10737, 10738, 10739, 10740};
constexpr UINT kSarnetColourCorrectionTexts[] = {10733, 10737, 10738, 10739, 10740, 10736};

// The printer's default record when the driver made it (its private part is signed).
CardDevmode* CardRecordOf(DEVMODEW* record) {
    if (!record || record->dmSize != CARD_DM_PUBLIC_SIZE ||
        record->dmDriverExtra < CARD_DM_PRIVATE_SIZE)
        return nullptr;
    auto* card = reinterpret_cast<CardDevmode*>(record);
    return card->Private.Signature == CARD_DM_SIGNATURE ? card : nullptr;
}

std::string Tenths(LONG value) {
    return std::to_string(value / 10) + "." + std::to_string(value % 10);
}

// The record's paper as the driver names and measures it ("CR80 card 54.4 x 86.0 mm"), asked of
// the driver's user-interface library as an application asks; the paper number when the model's
// list holds no such paper.
std::string CardText(HANDLE printer, std::u16string name, CardDevmode* card,
                     const std::u16string& driver) {
    const WORD paper = static_cast<WORD>(card->Public.dmPaperSize);
    std::u16string configFile = ConfigFileOf(driver);
    HMODULE ui = configFile.empty() ? nullptr : LoadLibraryW(configFile.c_str());
    auto capabilities =
        ui ? reinterpret_cast<PFN_DrvDeviceCapabilities>(
                 reinterpret_cast<void (*)()>(GetProcAddress(ui, "DrvDeviceCapabilities")))
           : nullptr;
    std::string text = "paper " + std::to_string(paper) + ", not in the model's list";
    DWORD count =
        capabilities ? capabilities(printer, name.data(), DC_PAPERS, nullptr, &card->Public) : 0;
    if (count != 0 && count != GDI_ERROR) {
        std::vector<WORD> ids(count);
        std::vector<POINT> sizes(count);
        std::vector<WCHAR> names(size_t{count} * CCHPAPERNAME, 0);
        bool listed =
            capabilities(printer, name.data(), DC_PAPERS, ids.data(), &card->Public) == count &&
            capabilities(printer, name.data(), DC_PAPERSIZE, sizes.data(), &card->Public) ==
                count &&
            capabilities(printer, name.data(), DC_PAPERNAMES, names.data(), &card->Public) == count;
        for (DWORD i = 0; listed && i < count; ++i) {
            if (ids[i] != paper) continue;
            names[size_t{i} * CCHPAPERNAME + CCHPAPERNAME - 1] = 0;
            text = Utf8(&names[size_t{i} * CCHPAPERNAME]);
            if (sizes[i].x > 0 && sizes[i].y > 0)
                text += " " + Tenths(sizes[i].x) + " x " + Tenths(sizes[i].y) + " mm";
            break;
        }
    }
    if (ui) FreeLibrary(ui);
    return text;
}

// The value and, when the language library has it, the name the colour-correction list gives it.
std::string ColourCorrectionText(const CardDevmode& card) {
    const SHORT value = card.Private.ColourCorrection;
    std::string text = std::to_string(value);
#ifdef TRVCTL_HAVE_LANGUAGE
    const bool sarnet = card.Private.PrinterFamily == PRINTER_FAMILY_SARNET;
    const UINT* texts = sarnet ? kSarnetColourCorrectionTexts : kColourCorrectionTexts;
    const size_t count =
        sarnet ? std::size(kSarnetColourCorrectionTexts) : std::size(kColourCorrectionTexts);
    if (value >= 0 && static_cast<size_t>(value) < count) {
        LPCWSTR name = LoadText(texts[value]);
        if (name) text += " " + Utf8(name);
    }
#endif
    return text;
}

} // namespace

int PrinterSummary(Args& args) {
    if (int rc = args.Finish()) return rc;
    if (args.Words().size() != 1) return BadArgs("printer summary takes no arguments");
    DWORD count = 0;
    std::vector<BYTE> buffer;
    if (!Enumerate([](LPBYTE b, DWORD size, LPDWORD needed, LPDWORD n) {
            return EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, b, size, needed, n);
        }, &buffer, &count))
        return Failed("listing the printers", GetLastError());
    if (count == 0) {
        std::printf("no printers\n");
        return kOk;
    }
#ifdef TRVCTL_HAVE_LANGUAGE
    LoadLanguageLibrary(nullptr, nullptr);
#endif
    std::vector<std::vector<std::string>> rows{
        {"NAME", "MODEL", "FAMILY", "CARD", "COLOUR CORRECTION"}};
    auto* printers = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        std::u16string name = printers[i].pPrinterName;
        std::u16string driver = printers[i].pDriverName;
        std::vector<std::string> row{Utf8(name), Utf8(driver), "-", "-", "-"};
        // The stored default record, read through the printer as an application reads it.
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
        HANDLE printer = nullptr;
        if (OpenPrinterW(name.data(), &printer, &defaults)) {
            DWORD size = 0;
            GetPrinterW(printer, 2, nullptr, 0, &size);
            std::vector<BYTE> info(size);
            if (size && GetPrinterW(printer, 2, info.data(), size, &size)) {
                if (CardDevmode* card =
                        CardRecordOf(reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode)) {
                    row[1] += " (model " + std::to_string(card->Private.ModelNumber) + ")";
                    row[2] = std::to_string(card->Private.PrinterFamily);
                    row[3] = CardText(printer, name, card, driver);
                    row[4] = ColourCorrectionText(*card);
                }
            }
            ClosePrinter(printer);
        }
        rows.push_back(std::move(row));
    }
#ifdef TRVCTL_HAVE_LANGUAGE
    FreeLanguageLibrary(nullptr);
#endif
    std::vector<size_t> widths(rows[0].size(), 0);
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    for (const auto& row : rows) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size()) line += std::string(widths[c] - row[c].size() + 2, ' ');
        }
        std::printf("%s\n", line.c_str());
    }
    return kOk;
}

} // namespace trvctl
