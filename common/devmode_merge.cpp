#include "common/devmode_merge.h"

#include <algorithm>
#include <cstring>

#include "common/settings_check.h"
#include "plat/kernel.h"

namespace {

#define DM_PAPER_FIELDS (DM_PAPERSIZE | DM_FORMNAME | DM_PAPERLENGTH | DM_PAPERWIDTH)

// The remote-desktop client prints through its own paper list and knows nothing of the card
// paper ids, so inside it a card paper is passed on as a user-defined size.
bool RunningInRemoteDesktopClient() {
    WCHAR path[MAX_PATH] = {};
    const DWORD len = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (len == 0) return false;
    static const WCHAR kClient[] = u"mstsc.exe";
    const size_t clientLen = sizeof(kClient) / sizeof(WCHAR) - 1;
    const size_t considered = std::min<size_t>({len, 128, MAX_PATH - 1});
    for (size_t i = 0; i + clientLen <= considered; ++i)
        if (std::memcmp(path + i, kClient, clientLen * sizeof(WCHAR)) == 0) return true;
    return false;
}

void SetUserPaper(DEVMODEW* dm, SHORT length, SHORT width) {
    dm->dmPaperSize = DMPAPER_USER;
    dm->dmPaperLength = length;
    dm->dmPaperWidth = width;
    dm->dmFields &= ~(DM_PAPERSIZE | DM_FORMNAME);
    dm->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
}

bool ModelTakesCardSizePaper(SHORT model) {
    return (model >= 7 && model <= 21) || (model >= 23 && model <= 39) ||
           (model >= 42 && model <= 47);
}

// The paper of a caller that asked for a paper size. `model` and `family` are the target's own;
// `cardSize` and `imageLength` come from the caller's private settings when they are signed.
void MergePaperSize(DEVMODEW* t, const DEVMODEW* w, SHORT model, SHORT family, SHORT cardSize,
                    SHORT imageLength) {
    if (family == PRINTER_FAMILY_MAIN && (model == 22 || model == 41)) {
        if (cardSize >= 2) {
            // Extended cards have no paper id: a user-defined size of the card's length.
            SetUserPaper(t, cardSize == 2 ? 860 : imageLength, 544);
            return;
        }
        t->dmPaperSize = static_cast<SHORT>(266 + cardSize);
    } else if (w->dmPaperSize >= 257 && w->dmPaperSize <= 273) {
        t->dmPaperSize = w->dmPaperSize;
    } else if (model == 0) {
        t->dmPaperSize = 257;
    } else if (model == 1 || model == 53) {
        t->dmPaperSize = 261;
    } else if (ModelTakesCardSizePaper(model)) {
        t->dmPaperSize = cardSize == 1 ? 260 : cardSize == 2 ? 258 : 261;
    } // other models keep the target's paper size

    t->dmPaperLength = w->dmPaperLength;
    t->dmPaperWidth = w->dmPaperWidth;
    t->dmFields &= ~(DM_FORMNAME | DM_PAPERLENGTH | DM_PAPERWIDTH);
    t->dmFields |= DM_PAPERSIZE;

    if (w->dmPaperSize > DMPAPER_USER && RunningInRemoteDesktopClient()) {
        if (family == PRINTER_FAMILY_SARNET && (model == 53 || model == 54))
            SetUserPaper(t, 877, 562);
        else
            SetUserPaper(t, 856, 540);
    }
}

} // namespace

void SidesFollowDuplex(CardDevmode* record, bool backOnly) {
    const SHORT duplex = record->Public.dmDuplex;
    if (backOnly) record->Private.Duplex = SIDES_BACK_ONLY;
    else record->Private.Duplex = duplex != DMDUP_SIMPLEX && duplex != 0 ? SIDES_BOTH : SIDES_FRONT_ONLY;
}

int MergeDevmode(CardDevmode* target, const DEVMODEW* caller) {
    if (!caller) return 1;
    const CardPrinterIdentity printer = PrinterIdentityOf(target);

    // W: the target with the caller's fields over it, in the target's shape.
    alignas(8) BYTE work[CARD_DM_BUFFER_SIZE] = {};
    std::memcpy(work, target, sizeof(CardDevmode));
    CardDevmode* w = reinterpret_cast<CardDevmode*>(work);
    if (ConvertDevmode(caller, &w->Public) < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const DEVMODEW* wp = &w->Public;
    DEVMODEW* t = &target->Public;
    const DWORD mask = wp->dmFields;
    // The caller's private part counts when it is this driver's and made for this family.
    const bool signedPrivate = w->Private.Signature == CARD_DM_SIGNATURE &&
                               w->Private.PrinterFamily == target->Private.PrinterFamily;
    if (signedPrivate) HoldImageLength(&w->Private);

    if (mask & DM_DEFAULTSOURCE) {
        t->dmDefaultSource = wp->dmDefaultSource;
        t->dmFields |= DM_DEFAULTSOURCE;
    }
    if (mask & DM_ORIENTATION) {
        const bool known = wp->dmOrientation == DMORIENT_PORTRAIT ||
                           wp->dmOrientation == DMORIENT_LANDSCAPE;
        t->dmOrientation = known ? wp->dmOrientation : DMORIENT_PORTRAIT;
        t->dmFields |= DM_ORIENTATION;
    }
    if (mask & DM_TTOPTION) {
        t->dmTTOption = wp->dmTTOption;
        t->dmFields |= DM_TTOPTION;
    }
    if (mask & DM_ICMMETHOD) {
        t->dmICMMethod = wp->dmICMMethod;
        t->dmFields |= DM_ICMMETHOD;
    }
    if (mask & DM_ICMINTENT) {
        t->dmICMIntent = wp->dmICMIntent;
        t->dmFields |= DM_ICMINTENT;
    }
    if (mask & DM_DITHERTYPE) {
        t->dmDitherType = wp->dmDitherType;
        t->dmFields |= DM_DITHERTYPE;
    }

    if (mask & DM_PAPERSIZE) {
        // A caller's private part without the signature, or of another family, is foreign bytes:
        // the card size and image length then come from the target's own settings. The model and family are always the
        // target's, since the record stays the target driver's record.
        const PrivateSettings* p = signedPrivate ? &w->Private : &target->Private;
        MergePaperSize(t, wp, target->Private.ModelNumber, target->Private.PrinterFamily,
                       p->CardSize, p->ImageLength);
    } else if ((mask & DM_PAPERLENGTH) && (mask & DM_PAPERWIDTH) && wp->dmPaperLength > 0 &&
               wp->dmPaperWidth > 0) {
        SetUserPaper(t, wp->dmPaperLength, wp->dmPaperWidth);
    }

    if (mask & DM_COPIES) {
        t->dmCopies = wp->dmCopies < 1 ? 1 : wp->dmCopies;
        t->dmFields |= DM_COPIES;
    }
    if (mask & DM_YRESOLUTION) {
        t->dmYResolution = wp->dmYResolution;
        t->dmFields |= DM_YRESOLUTION;
    }
    if (mask & DM_COLLATE) {
        t->dmCollate = wp->dmCollate;
        t->dmFields |= DM_COLLATE;
    }
    if (mask & DM_DUPLEX) {
        t->dmDuplex = wp->dmDuplex == 0 ? DMDUP_SIMPLEX : wp->dmDuplex;
        t->dmFields |= DM_DUPLEX;
    }

    if (signedPrivate) {
        std::memcpy(&target->Private, &w->Private, sizeof(PrivateSettings));
        SidesFollowDuplex(target, w->Private.Duplex == SIDES_BACK_ONLY);
    } else if (mask & DM_DUPLEX) {
        // A record without this driver's private part for this printer still asks for its sides
        // through dmDuplex; one side asked of a printer set to its back alone keeps the back.
        SidesFollowDuplex(target, t->dmDuplex == DMDUP_SIMPLEX && target->Private.Duplex == SIDES_BACK_ONLY);
    }
    // A record made for another model must not turn this printer's job into the other's.
    CheckPrinterRecord(target, printer, "merge");
    return 1;
}

namespace {

// The family a record of the driver's shape was made for (read from its bytes: the caller's record
// may sit at any alignment).
SHORT FamilyOfRecord(const DEVMODEW* record) {
    SHORT family = 0;
    std::memcpy(&family,
                reinterpret_cast<const BYTE*>(PrivatePartOf(record)) + offsetof(PrivateSettings, PrinterFamily),
                sizeof family);
    return family;
}

} // namespace

BOOL IsDriverShapedRecord(const DEVMODEW* record) {
    if (!record || record->dmSize != CARD_DM_PUBLIC_SIZE ||
        record->dmDriverExtra != CARD_DM_PRIVATE_SIZE)
        return FALSE;
    DWORD signature = 0;
    std::memcpy(&signature, reinterpret_cast<const BYTE*>(PrivatePartOf(record)), sizeof signature);
    return signature == CARD_DM_SIGNATURE;
}

void TakeDriverRecord(CardDevmode* target, const DEVMODEW* record, const char* path) {
    if (!IsDriverShapedRecord(record)) return;
    if (FamilyOfRecord(record) != target->Private.PrinterFamily) return;
    const CardPrinterIdentity printer = PrinterIdentityOf(target);
    std::memmove(target, record, CARD_DM_RECORD_SIZE);
    // The sides follow the record's dmDuplex here too, as they do in every merge.
    SidesFollowDuplex(target, target->Private.Duplex == SIDES_BACK_ONLY);
    CheckPrinterRecord(target, printer, path);
}

int TakeCallerRecord(CardDevmode* target, const DEVMODEW* caller, const char* path) {
    if (IsDriverShapedRecord(caller) && FamilyOfRecord(caller) == target->Private.PrinterFamily) {
        TakeDriverRecord(target, caller, path);
        return 1;
    }
    return MergeDevmode(target, caller);
}

void HoldImageLength(PrivateSettings* settings) {
    settings->ImageLength = std::clamp<SHORT>(settings->ImageLength, 0, IMAGE_LENGTH_LONGEST);
}

int ConvertDevmode(const DEVMODEW* source, DEVMODEW* target) {
    if (!source) return -1;
    const WORD sourceSize = source->dmSize;
    const WORD sourceExtra = source->dmDriverExtra;
    const bool knownSize =
        sourceSize == DM_SIZE_320 || sourceSize == DM_SIZE_400 || sourceSize == DM_SIZE_401;
    if (!knownSize && source->dmSpecVersion == 0) return -1;
    if (!target) return -1;

    const WORD targetSize = target->dmSize;
    WORD version;
    switch (targetSize) {
    case DM_SIZE_320: version = DM_SPEC_VERSION_320; break;
    case DM_SIZE_400: version = DM_SPEC_VERSION_400; break;
    case DM_SIZE_401: version = DM_SPECVERSION; break;
    default:
        version = target->dmSpecVersion;
        if (version == 0) return -1;
        break;
    }
    const WORD targetDriverVersion = target->dmDriverVersion;
    const WORD targetExtra = target->dmDriverExtra;

    const size_t publicBytes = std::min(sourceSize, targetSize);
    std::memmove(target, source, publicBytes);
    target->dmSpecVersion = version;
    target->dmDriverVersion = targetDriverVersion;
    target->dmSize = targetSize;
    target->dmDriverExtra = targetExtra;

    const size_t privateBytes = std::min(sourceExtra, targetExtra);
    std::memmove(reinterpret_cast<BYTE*>(target) + targetSize,
                 reinterpret_cast<const BYTE*>(source) + sourceSize, privateBytes);
    return static_cast<int>(publicBytes + privateBytes);
}

int ConvertDevmodeOut(const DEVMODEW* record, const DEVMODEW* callerIn, DEVMODEW* callerOut) {
    if (callerIn && callerOut) {
        const DEVMODEW* bySize = callerIn->dmSize < record->dmSize ? callerIn : record;
        const DEVMODEW* byExtra =
            callerIn->dmDriverExtra < record->dmDriverExtra ? callerIn : record;
        // Read everything first: the caller may pass one record as input and output.
        const WORD specVersion = bySize->dmSpecVersion;
        const WORD size = bySize->dmSize;
        const WORD driverVersion = byExtra->dmDriverVersion;
        const WORD extra = byExtra->dmDriverExtra;
        callerOut->dmSpecVersion = specVersion;
        callerOut->dmSize = size;
        callerOut->dmDriverVersion = driverVersion;
        callerOut->dmDriverExtra = extra;
        return ConvertDevmode(record, callerOut) > 0 ? 1 : 0;
    }
    if (callerOut) {
        std::memcpy(callerOut, record, static_cast<size_t>(record->dmSize) + record->dmDriverExtra);
        return 1;
    }
    return 0;
}
