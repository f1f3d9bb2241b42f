// The session rules of both export families: who may open one, one per process, the session check
// of every export, the paper list, and the version the library finds in its own file although
// this program is linked with it (no LoadLibrary, no entry-point call).
#include <functional>

#include "sdk_fixture.h"

namespace {

// Adds nothing to SdkPrinter. A test that ends with a session open stores it in the fixture's
// session_, and a test that closes its session itself clears session_ again.
class SdkSession : public SdkPrinter {};

TEST_F(SdkSession, OpenAndCloseRules) {
    // A non-null placeholder, so a call that writes the handle can be told apart from one that
    // leaves it alone. The test never dereferences it.
    CApiSession* session = reinterpret_cast<CApiSession*>(0x1234);
    // Not this driver's device context: refused before any printer is opened.
    HDC memory = CreateCompatibleDC(nullptr);
    // A GDI memory device context is not one of this printer driver's contexts. Both families
    // refuse it with SDK_NOT_SUPPORTED, and the context is deleted straight after.
    EXPECT_EQ(EnableStatusReporting(memory, &session, SESSION_NORMAL), SDK_NOT_SUPPORTED);
    EXPECT_EQ(ID_OpenSession(memory, &session, SESSION_NORMAL), SDK_NOT_SUPPORTED);
    DeleteDC(memory);

    HDC dc = PrinterDc();
    // The families differ in their argument answers. EnableStatusReporting gives SDK_FAILED for a
    // null context, a null handle pointer or mode 2, and ID_OpenSession gives SDK_BAD_ARGUMENT for
    // the same three. All six run before any session exists, so none of them may open one.
    EXPECT_EQ(EnableStatusReporting(nullptr, &session, SESSION_NORMAL), SDK_FAILED);
    EXPECT_EQ(EnableStatusReporting(dc, nullptr, SESSION_NORMAL), SDK_FAILED);
    EXPECT_EQ(EnableStatusReporting(dc, &session, 2), SDK_FAILED);
    EXPECT_EQ(ID_OpenSession(nullptr, &session, SESSION_NORMAL), SDK_BAD_ARGUMENT);
    EXPECT_EQ(ID_OpenSession(dc, nullptr, SESSION_NORMAL), SDK_BAD_ARGUMENT);
    EXPECT_EQ(ID_OpenSession(dc, &session, 2), SDK_BAD_ARGUMENT);

    // A printer whose monitor does not answer: type unknown, no capability word.
    ASSERT_EQ(EnableStatusReporting(dc, &session, SESSION_QUIET), SDK_OK);
    // The open must have replaced the 0x1234 placeholder with a real handle.
    ASSERT_NE(session, nullptr);
    // Both type reads agree because both come from the same session record, filled from the
    // monitor's reply.
    EXPECT_EQ(GetPrinterType(session), OEM_UNKNOWN);
    EXPECT_EQ(ID_PrinterType(session), OEM_UNKNOWN);
    EXPECT_EQ(ID_PrinterModel(session), SDK_FAILED);
    EXPECT_EQ(FlipCard(session), SDK_FAILED) << "no capability word, no flipper";

    // Only one session per process. While the quiet session is open, a second open from either
    // family gets SDK_ALREADY_OPEN, even in the other mode.
    CApiSession* second = nullptr;
    EXPECT_EQ(EnableStatusReporting(dc, &second, SESSION_NORMAL), SDK_ALREADY_OPEN);
    EXPECT_EQ(ID_OpenSession(dc, &second, SESSION_NORMAL), SDK_ALREADY_OPEN);

    // Closing happens only once. The first DisableStatusReporting succeeds; a second on the same
    // handle fails as an older-family call. ID_CloseSession on it answers SDK_BAD_SESSION, because
    // the handle no longer matches an open session.
    EXPECT_EQ(DisableStatusReporting(session), SDK_OK);
    EXPECT_EQ(DisableStatusReporting(session), SDK_FAILED);
    EXPECT_EQ(ID_CloseSession(session), SDK_BAD_SESSION);
    // Closed, a session opens again.
    ASSERT_EQ(ID_OpenSession(dc, &session_, SESSION_NORMAL), SDK_OK);
}

// Every export that takes a session compares it with the open one before anything else.
TEST_F(SdkSession, EveryExportRefusesAHandleThatIsNotTheOpenSession) {
    // Zeroed argument buffers shared by the lambdas below. Every call gets plausible arguments, so
    // a refusal can only come from the handle check.
    BYTE byte = 0;
    signed char sbyte = 0;
    DWORD size = 16;
    char text[16] = {};
    WCHAR wide[16] = {};
    RastelStatus status = {};
    MagStripeData mag = {};
    ApiVersion version = {};
    PrintSettings print = {};
    CardSettings card = {};
    Rect area = {};
    LumasealSettings seal = {};
    LumapatchSettings patch = {};
    PowerLevels power = {};
    RewritableSettings rewritable = {};
    GuiControlSettings gui = {};
    IpSettings ip = {};
    HDC canvas = nullptr;
    const TextItemW textW = {u"A", 0, 0, 0, u"DejaVu Sans", 10, 0, 0};
    const TextItemA textA = {"A", 0, 0, 0, "DejaVu Sans", 10, 0, 0};
    const ShapeItem shape = {};
    const LineItem line = {};
    // The image paths name no file; each call must stop at the session check before the path would
    // be looked at.
    const ImageItemW imageW = {u"/nonexistent", 0, 0, 0, 0};
    const ImageItemA imageA = {"/nonexistent", 0, 0, 0, 0};
    const MagEncodeRequestA encodeA = {};
    const MagEncodeRequestW encodeW = {};
    const BYTE data[] = "1234";

    // Each case pairs an export with the code it must return for any handle that is not the open
    // session.
    struct Case {
        const char* name;
        std::function<long(CApiSession*)> call;
        long wrongHandle;
    };
    // Older-family exports answer SDK_FAILED and ID_ exports SDK_BAD_SESSION. ID_PrinterType and
    // ID_ConnectionType are the two ID_ names on the older code.
    const long older = SDK_FAILED, id = SDK_BAD_SESSION;
    const std::vector<Case> cases = {
        {"DisableStatusReporting", [](CApiSession* s) { return DisableStatusReporting(s); }, older},
        {"FeedCardA", [](CApiSession* s) { return FeedCardA(s, 0, 0); }, older},
        {"FeedCardW", [](CApiSession* s) { return FeedCardW(s, 0, 0); }, older},
        {"EjectCardA", [](CApiSession* s) { return EjectCardA(s); }, older},
        {"EjectCardW", [](CApiSession* s) { return EjectCardW(s); }, older},
        {"WaitForPrinter", [](CApiSession* s) { return WaitForPrinter(s); }, older},
        {"GetPrinterStatus", [](CApiSession* s) { return GetPrinterStatus(s); }, older},
        {"GetPrinterInfo", [&](CApiSession* s) { return GetPrinterInfo(s, &status); }, older},
        {"GetRastelInfo", [&](CApiSession* s) { return GetRastelInfo(s, &status); }, older},
        {"GetPrinterType", [](CApiSession* s) { return GetPrinterType(s); }, older},
        {"GetLastPrinterMessage", [&](CApiSession* s) { return GetLastPrinterMessage(s, text, &size); }, older},
        {"GetLastRastelMessage", [&](CApiSession* s) { return GetLastRastelMessage(s, wide, &size); }, older},
        {"GeneralCommand", [](CApiSession* s) { return GeneralCommand(s, "TST"); }, older},
        {"EncodeMagStripe", [&](CApiSession* s) { return EncodeMagStripe(s, 2, 4, data, 0, 0, 0, 0, 0, 0, 0); }, older},
        {"ReadMagStripe", [&](CApiSession* s) { return ReadMagStripe(s, &mag, 0); }, older},
        {"RequestMagData", [](CApiSession* s) { return RequestMagData(s); }, older},
        {"ReadMagData", [&](CApiSession* s) { return ReadMagData(s, &mag); }, older},
        {"SetEjectMode", [](CApiSession* s) { return SetEjectMode(s, 0); }, older},
        {"PrintTestCard", [](CApiSession* s) { return PrintTestCard(s); }, older},
        {"CleanPrinter", [](CApiSession* s) { return CleanPrinter(s); }, older},
        {"RestartPrinter", [](CApiSession* s) { return RestartPrinter(s); }, older},
        {"FlipCard", [](CApiSession* s) { return FlipCard(s); }, older},
        {"SetSmartMode", [](CApiSession* s) { return SetSmartMode(s, 0); }, older},
        {"SetSmartLocation", [](CApiSession* s) { return SetSmartLocation(s, 0); }, older},
        {"EraseCard", [](CApiSession* s) { return EraseCard(s, 0, 0, 0, 0); }, older},
        {"SetEraseSpeed", [](CApiSession* s) { return SetEraseSpeed(s, 0); }, older},
        {"GetAPIVersion", [&](CApiSession* s) { return GetAPIVersion(s, &version); }, older},
        {"ErrorResponse", [](CApiSession* s) { return ErrorResponse(s, 0); }, older},
        {"GetConnectionType", [](CApiSession* s) { return GetConnectionType(s); }, older},
        {"ID_CloseSession", [](CApiSession* s) { return ID_CloseSession(s); }, id},
        {"ID_PrintSettings", [&](CApiSession* s) { return ID_PrintSettings(s, SDK_READ, &print); }, id},
        {"ID_CardSettings", [&](CApiSession* s) { return ID_CardSettings(s, SDK_READ, 0, &card); }, id},
        {"ID_AreaHole", [&](CApiSession* s) { return ID_AreaHole(s, SDK_READ, 0, 0, 1, &area); }, id},
        {"ID_ResinArea", [&](CApiSession* s) { return ID_ResinArea(s, SDK_READ, 0, 1, &area); }, id},
        {"ID_Lumaseal", [&](CApiSession* s) { return ID_Lumaseal(s, SDK_READ, 0, &seal); }, id},
        {"ID_Lumapatch", [&](CApiSession* s) { return ID_Lumapatch(s, SDK_READ, &patch); }, id},
        {"ID_ColourCorrection", [&](CApiSession* s) { return ID_ColourCorrection(s, SDK_READ, &byte); }, id},
        {"ID_Sharpness", [&](CApiSession* s) { return ID_Sharpness(s, SDK_READ, &sbyte); }, id},
        {"ID_PrintSpeed", [&](CApiSession* s) { return ID_PrintSpeed(s, SDK_READ, &byte); }, id},
        {"ID_PowerLevel", [&](CApiSession* s) { return ID_PowerLevel(s, SDK_READ, &power); }, id},
        {"ID_Rewritable", [&](CApiSession* s) { return ID_Rewritable(s, SDK_READ, &rewritable); }, id},
        {"ID_GUIControl", [&](CApiSession* s) { return ID_GUIControl(s, SDK_READ, &gui); }, id},
        {"ID_HandFeed", [&](CApiSession* s) { return ID_HandFeed(s, SDK_READ, &byte); }, id},
        {"ID_SmartOffset", [&](CApiSession* s) { return ID_SmartOffset(s, SDK_READ, &byte); }, id},
        {"ID_SmartMode", [&](CApiSession* s) { return ID_SmartMode(s, SDK_READ, &byte); }, id},
        {"ID_EraseSpeed", [&](CApiSession* s) { return ID_EraseSpeed(s, SDK_READ, &byte); }, id},
        {"ID_EjectMode", [&](CApiSession* s) { return ID_EjectMode(s, SDK_READ, &byte); }, id},
        {"ID_HorzEject", [&](CApiSession* s) { return ID_HorzEject(s, SDK_READ, &byte); }, id},
        {"ID_PasswordA", [](CApiSession* s) { return ID_PasswordA(s, 1, "a", "b"); }, id},
        {"ID_PasswordW", [](CApiSession* s) { return ID_PasswordW(s, 1, u"a", u"b"); }, id},
        {"ID_IPSettings", [&](CApiSession* s) { return ID_IPSettings(s, SDK_READ, &ip); }, id},
        {"ID_CanvasInit", [&](CApiSession* s) { return ID_CanvasInit(s, &canvas, 0); }, id},
        {"ID_CanvasDelete", [](CApiSession* s) { return ID_CanvasDelete(s, 0); }, id},
        {"ID_DrawTextW", [&](CApiSession* s) { return ID_DrawTextW(s, 0, &textW); }, id},
        {"ID_DrawTextA", [&](CApiSession* s) { return ID_DrawTextA(s, 0, &textA); }, id},
        {"ID_DrawShape", [&](CApiSession* s) { return ID_DrawShape(s, 0, &shape); }, id},
        {"ID_DrawLine", [&](CApiSession* s) { return ID_DrawLine(s, 0, &line); }, id},
        {"ID_DrawImageW", [&](CApiSession* s) { return ID_DrawImageW(s, 0, &imageW); }, id},
        {"ID_DrawImageA", [&](CApiSession* s) { return ID_DrawImageA(s, 0, &imageA); }, id},
        {"ID_PrintCard", [](CApiSession* s) { return ID_PrintCard(s); }, id},
        {"ID_EncodeMagA", [&](CApiSession* s) { return ID_EncodeMagA(s, &encodeA); }, id},
        {"ID_EncodeMagW", [&](CApiSession* s) { return ID_EncodeMagW(s, &encodeW); }, id},
        {"ID_ReadMag", [&](CApiSession* s) { return ID_ReadMag(s, &mag, 0); }, id},
        {"ID_FeedCard", [](CApiSession* s) { return ID_FeedCard(s, 0, 0); }, id},
        {"ID_EjectCard", [](CApiSession* s) { return ID_EjectCard(s); }, id},
        {"ID_WaitForPrinter", [](CApiSession* s) { return ID_WaitForPrinter(s); }, id},
        {"ID_LastMessageA", [&](CApiSession* s) { return ID_LastMessageA(s, text, &size); }, id},
        {"ID_LastMessageW", [&](CApiSession* s) { return ID_LastMessageW(s, wide, &size); }, id},
        {"ID_GeneralCommandA", [](CApiSession* s) { return ID_GeneralCommandA(s, "TST"); }, id},
        {"ID_GeneralCommandW", [](CApiSession* s) { return ID_GeneralCommandW(s, u"TST"); }, id},
        {"ID_PrinterStatus", [](CApiSession* s) { return ID_PrinterStatus(s); }, id},
        {"ID_PrinterInfo", [&](CApiSession* s) { return ID_PrinterInfo(s, &status); }, id},
        {"ID_PrintTestCard", [](CApiSession* s) { return ID_PrintTestCard(s); }, id},
        {"ID_CleanPrinter", [](CApiSession* s) { return ID_CleanPrinter(s); }, id},
        {"ID_RestartPrinter", [](CApiSession* s) { return ID_RestartPrinter(s); }, id},
        {"ID_FlipCard", [](CApiSession* s) { return ID_FlipCard(s); }, id},
        {"ID_EraseCard", [](CApiSession* s) { return ID_EraseCard(s, 1, 0, 0, 0, 0); }, id},
        {"ID_SDKVersion", [&](CApiSession* s) { return ID_SDKVersion(s, &version); }, id},
        {"ID_ErrorResponse", [](CApiSession* s) { return ID_ErrorResponse(s, 0); }, id},
        // These two answer as the older family does.
        {"ID_PrinterType", [](CApiSession* s) { return ID_PrinterType(s); }, older},
        {"ID_ConnectionType", [](CApiSession* s) { return ID_ConnectionType(s); }, older},
        {"ID_PrinterModel", [](CApiSession* s) { return ID_PrinterModel(s); }, id},
    };

    // A real session must be open, so the wrong handles are compared against an actual open handle
    // rather than against no session at all.
    CApiSession* open = Open();
    ASSERT_NE(open, nullptr);
    // A pointer 8 bytes past the open handle. It differs from the open session without being null,
    // and this test only passes it, never follows it.
    CApiSession* other = reinterpret_cast<CApiSession*>(reinterpret_cast<char*>(open) + 8);
    for (const Case& c : cases) {
        // While the session is open, each case runs twice: a null handle and the offset handle
        // must both get the case's code.
        EXPECT_EQ(c.call(nullptr), c.wrongHandle) << c.name << " with no handle";
        EXPECT_EQ(c.call(other), c.wrongHandle) << c.name << " with another handle";
    }
    // After the close, session_ is cleared so it no longer names the closed handle. The old handle
    // itself must then be refused by every export, ID_CloseSession included.
    ASSERT_EQ(ID_CloseSession(open), SDK_OK);
    session_ = nullptr;
    for (const Case& c : cases) EXPECT_EQ(c.call(open), c.wrongHandle) << c.name << " after the close";
}

TEST_F(SdkSession, PrinterThatCannotBeOpenedWithAllAccess) {
    HDC dc = PrinterDc();
    // As a standard user the printer cannot be opened with all access. The older open reports
    // SDK_NO_PRINTER and writes nullptr over the placeholder.
    TrvSetIdentity(TRV_IDENTITY_STANDARD_USER);
    CApiSession* session = reinterpret_cast<CApiSession*>(0x1234);
    EXPECT_EQ(EnableStatusReporting(dc, &session, SESSION_NORMAL), SDK_NO_PRINTER);
    EXPECT_EQ(session, nullptr);
    // The identity is restored before the retry; the handle from the successful open is kept in
    // session_.
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    EXPECT_EQ(EnableStatusReporting(dc, &session, SESSION_NORMAL), SDK_OK) << "the failed open left no session";
    session_ = session;
}

TEST_F(SdkSession, QueuedJobsRefuseTheSession) {
    std::u16string name = kPrinter;
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    // The printer is opened directly through the spooler with all access, to queue an empty
    // document without going through the SDK.
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, &defaults));
    std::u16string document = u"Waiting";
    DOC_INFO_1W info = {document.data(), nullptr, nullptr};
    const DWORD job = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info));
    ASSERT_NE(job, 0u);
    ASSERT_TRUE(EndDocPrinter(printer)); // no service runs: the job stays queued

    CApiSession* session = reinterpret_cast<CApiSession*>(0x1234);
    // With a job waiting in the queue, ID_OpenSession refuses with SDK_JOBS_QUEUED and still
    // clears the placeholder handle.
    EXPECT_EQ(ID_OpenSession(PrinterDc(), &session, SESSION_NORMAL), SDK_JOBS_QUEUED);
    EXPECT_EQ(session, nullptr);
    // Deleting the job with JOB_CONTROL_DELETE empties the queue, so the same open then succeeds.
    ASSERT_TRUE(SetJobW(printer, job, 0, nullptr, JOB_CONTROL_DELETE));
    ClosePrinter(printer);
    EXPECT_EQ(ID_OpenSession(PrinterDc(), &session_, SESSION_NORMAL), SDK_OK);
}

// The session's paper list is the driver's (DeviceCapabilitiesW, DC_PAPERS): only those papers
// can be set.
TEST_F(SdkSession, PaperSizeMustBeOneOfThePrintersPapers) {
    CApiSession* session = Open();
    PrintSettings settings = {};
    ASSERT_EQ(ID_PrintSettings(session, SDK_READ, &settings), SDK_OK);
    // A byte copy of the device context's settings record, compared with a second copy once the
    // refused writes are done.
    const CardDevmode before = Settings();
    // Papers 9, 0 and 257 are not in the driver's DC_PAPERS list. Each write is refused with
    // SDK_BAD_ARGUMENT, although the other fields come unchanged from a valid read.
    for (LONG paper : {9L /* A4 */, 0L, 257L}) {
        settings.PaperSize = paper;
        EXPECT_EQ(ID_PrintSettings(session, SDK_WRITE, &settings), SDK_BAD_ARGUMENT) << paper;
    }
    const CardDevmode after = Settings();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0) << "a refused write changes nothing";
    // Each accepted paper is written together with duplex 1 and copies 3 and read straight back.
    // The loop ends on 258, so the record's public dmPaperSize must hold the last write, not the
    // first.
    for (LONG paper : {261L, 260L, 258L}) {
        settings.PaperSize = paper;
        settings.Duplex = 1;
        settings.Copies = 3;
        ASSERT_EQ(ID_PrintSettings(session, SDK_WRITE, &settings), SDK_OK) << paper;
        PrintSettings read = {};
        ASSERT_EQ(ID_PrintSettings(session, SDK_READ, &read), SDK_OK);
        EXPECT_EQ(read.PaperSize, paper);
        EXPECT_EQ(read.Duplex, 1);
        EXPECT_EQ(read.Copies, 3);
    }
    EXPECT_EQ(Settings().Public.dmPaperSize, 258);
}

TEST_F(SdkSession, VersionComesFromTheLibrarysOwnFile) {
    CApiSession* session = Open();
    // Filled with 9s, so a call that returned SDK_OK without writing the version would fail the
    // checks below.
    ApiVersion version = {9, 9, 9, 9};
    ASSERT_EQ(GetAPIVersion(session, &version), SDK_OK);
    EXPECT_EQ(version.Major, 3u);
    EXPECT_EQ(version.Minor, 0u);
    EXPECT_EQ(version.Build, 0u);
    EXPECT_EQ(version.Revision, 0u);
    ApiVersion again = {};
    EXPECT_EQ(ID_SDKVersion(session, &again), SDK_OK);
    EXPECT_EQ(again.Major, 3u);
    // A null output pointer is refused by both families: SDK_FAILED from the older call,
    // SDK_BAD_ARGUMENT from the ID_ call.
    EXPECT_EQ(GetAPIVersion(session, nullptr), SDK_FAILED);
    EXPECT_EQ(ID_SDKVersion(session, nullptr), SDK_BAD_ARGUMENT);
}

} // namespace
