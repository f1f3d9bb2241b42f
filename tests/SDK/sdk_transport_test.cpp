// The exports that talk to the printer, through the main range's language monitor in the spooler
// service and a simulated printer: the commands that reach it, the state, messages and status
// record it reports, the waits, the user's answer to an error, the magnetic stripe encoded, read
// and decoded, and the network settings.
#include <functional>

#include "../track_texts.h"
#include "sdk_monitor_fixture.h"

namespace {

// Uses SdkOnMonitor unchanged; its printer answers as OEM_RASTEL on a network connection, as the
// first test checks.
class SdkTransport : public SdkOnMonitor {};

TEST_F(SdkTransport, SessionKnowsTheMonitorsPrinter) {
    EXPECT_EQ(GetPrinterType(session), OEM_RASTEL);
    EXPECT_EQ(ID_PrinterType(session), OEM_RASTEL);
    EXPECT_EQ(ID_PrinterModel(session), 0x2) << "the simulator's capability word: the card can be flipped";
    EXPECT_EQ(ID_ConnectionType(session), CONNECTION_NETWORK);
    EXPECT_EQ(GetConnectionType(session), CONNECTION_NETWORK);
    // LogLinesWith counts simulator log lines that contain the text. WaitFor polls because the
    // line can arrive after the export has returned.
    EXPECT_TRUE(WaitFor([&] { return LogLinesWith("ADVON") == 1; })) << "the session starts in the printer";
    ASSERT_EQ(ID_CloseSession(session), SDK_OK);
    session = nullptr;
    // Closing sends ADVON again, so the count reaches 2. Reopening with SESSION_QUIET sends ADVOFF
    // instead.
    EXPECT_TRUE(WaitFor([&] { return LogLinesWith("ADVON") == 2; })) << "and ends there";
    ASSERT_EQ(ID_OpenSession(dc_, &session, SESSION_QUIET), SDK_OK);
    EXPECT_TRUE(WaitFor([&] { return LogLinesWith("ADVOFF") == 1; })) << "a quiet session";
}

// Every command export, and the text the printer receives for it.
TEST_F(SdkTransport, CommandsReachThePrinter) {
    // Locals whose addresses the ID_ write calls take.
    BYTE two = 2, one = 1, zero = 0, ninetyNine = 99;
    struct Case {
        const char* name;
        std::function<long()> call;
        std::string received;
    };
    // The expected texts follow these rules. FeedCard mode 0 sends CHPDWN and mode 1 sends GEM,
    // with the position appended only when non-zero. The ID_ erase modes 1 and 3 separate
    // coordinates with ':' and mode 3 appends its mode, where EraseCard uses ','. Erase speed goes
    // out as value plus one. Hand feed 2 sends HFDOFF.
    const std::vector<Case> cases = {
        {"FeedCardA chip station", [&] { return FeedCardA(session, 0, 0); }, "REQ,CHPDWN,"},
        {"FeedCardW position 5", [&] { return FeedCardW(session, 0, 5); }, "REQ,CHPDWN5,"},
        {"ID_FeedCard second station", [&] { return ID_FeedCard(session, 1, 0); }, "REQ,GEM,"},
        {"FeedCardA second station 42", [&] { return FeedCardA(session, 1, 42); }, "REQ,GEM42,"},
        {"EjectCardA", [&] { return EjectCardA(session); }, "EJT"},
        {"ID_EjectCard", [&] { return ID_EjectCard(session); }, "EJT"},
        {"SetEjectMode 0", [&] { return SetEjectMode(session, 0); }, "command DEJ,"},
        {"ID_EjectMode 1", [&] { return ID_EjectMode(session, SDK_WRITE, &one); }, "command EEJ,"},
        {"PrintTestCard", [&] { return PrintTestCard(session); }, "command TST,"},
        {"ID_CleanPrinter", [&] { return ID_CleanPrinter(session); }, "command CLN,"},
        {"RestartPrinter", [&] { return RestartPrinter(session); }, "command RST,"},
        {"ID_FlipCard", [&] { return ID_FlipCard(session); }, "command ROT,"},
        {"SetSmartMode 1", [&] { return SetSmartMode(session, 1); }, "command SEMPLATEN,"},
        {"ID_SmartMode 0", [&] { return ID_SmartMode(session, SDK_WRITE, &zero); }, "command SEMDEFAULT,"},
        {"SetSmartLocation 0", [&] { return SetSmartLocation(session, 0); }, "command SDP,"},
        {"ID_SmartOffset 99", [&] { return ID_SmartOffset(session, SDK_WRITE, &ninetyNine); }, "command SDP99,"},
        {"EraseCard whole card", [&] { return EraseCard(session, 0, 0, 0, 0); }, "command ERASE,"},
        {"EraseCard area", [&] { return EraseCard(session, 10, 20, 300, 200); }, "command ERASE10,20,300,200,"},
        {"ID_EraseCard mode 2", [&] { return ID_EraseCard(session, 2, 0, 0, 0, 0); }, "command ERASE2,"},
        {"ID_EraseCard mode 1 unordered", [&] { return ID_EraseCard(session, 1, 10, 20, 5, 30); },
         "command ERASE10:20:5:30,"},
        {"ID_EraseCard mode 3", [&] { return ID_EraseCard(session, 3, 1, 2, 3, 4); }, "command ERASE1:2:3:4:3,"},
        {"SetEraseSpeed 1", [&] { return SetEraseSpeed(session, 1); }, "command MOD,ESP2,"},
        {"ID_EraseSpeed 0", [&] { return ID_EraseSpeed(session, SDK_WRITE, &zero); }, "command MOD,ESP1,"},
        {"ID_HandFeed 2", [&] { return ID_HandFeed(session, SDK_WRITE, &two); }, "command HFDOFF,"},
        {"ID_HandFeed 1", [&] { return ID_HandFeed(session, SDK_WRITE, &one); }, "command HFDON,"},
        {"ID_HorzEject 1", [&] { return ID_HorzEject(session, SDK_WRITE, &one); }, "command HEJON,"},
        {"GeneralCommand", [&] { return GeneralCommand(session, "XYZ"); }, "command XYZ,"},
        {"ID_GeneralCommandW", [&] { return ID_GeneralCommandW(session, u"CAFÉ"); }, "command CAF<C9>,"},
        {"ID_PasswordA set", [&] { return ID_PasswordA(session, 0, "old", "new:pass"); }, "command PWDSETold:new:pass,"},
        {"ID_PasswordW use", [&] { return ID_PasswordW(session, 1, u"secret", u""); }, "command PWDUSEsecret,"},
    };
    // The log is cleared before each case, so ReceivedCommand matches only that case's text. The
    // wide text CAFÉ arrives with É as one byte, which the log shows as <C9>.
    for (const Case& c : cases) {
        ASSERT_TRUE(Control("log-clear"));
        EXPECT_EQ(c.call(), SDK_OK) << c.name;
        EXPECT_TRUE(ReceivedCommand(c.received)) << c.name << ": " << c.received;
    }
    // No command, and no password, stays in the printer's data.
    HANDLE printer = Open(kName);
    for (DWORD i = 0;; ++i) {
        char16_t name[128];
        BYTE data[512];
        DWORD nameNeeded = 0, type = 0, dataNeeded = 0;
        if (EnumPrinterDataW(printer, i, name, sizeof name, &nameNeeded, &type, data, sizeof data, &dataNeeded) !=
            ERROR_SUCCESS)
            break;
        EXPECT_NE(std::u16string(name), u"GeneralCommand");
    }
    ClosePrinter(printer);
}

// Refused arguments send nothing: the next command that is sent is the first the printer sees.
TEST_F(SdkTransport, RefusedCommandsSendNothing) {
    // 192 characters fit a 260-byte frame and 193 do not. 513 is past the 512 characters the ID_
    // export accepts.
    const std::string longest(192, 'A'), tooLong(193, 'B'), tooLongForId(513, 'C');
    struct Case {
        const char* name;
        std::function<long()> call;
        long result;
    };
    // Each refused call carries a marker: BAD, a run of B or C, or the command's own name. The
    // final log scan looks for these markers. Older exports answer SDK_FAILED and ID_ exports
    // answer SDK_BAD_ARGUMENT.
    const std::vector<Case> cases = {
        {"frame above 260 bytes", [&] { return GeneralCommand(session, tooLong.c_str()); }, SDK_FAILED},
        {"ID_ frame above 260 bytes", [&] { return ID_GeneralCommandA(session, tooLong.c_str()); }, SDK_BAD_ARGUMENT},
        {"ID_ above 512 characters", [&] { return ID_GeneralCommandA(session, tooLongForId.c_str()); }, SDK_BAD_ARGUMENT},
        {"frame byte ETX", [&] { return GeneralCommand(session, "BAD\x03TST"); }, SDK_FAILED},
        {"frame byte FS", [&] { return ID_GeneralCommandA(session, "BAD\x1C"); }, SDK_BAD_ARGUMENT},
        {"null text", [&] { return GeneralCommand(session, nullptr); }, SDK_FAILED},
        {"no ANSI form", [&] { return ID_GeneralCommandW(session, u"BAD\u03A9"); }, SDK_BAD_ARGUMENT},
        {"password with ':' in the current one", [&] { return ID_PasswordA(session, 0, "BAD:x", "y"); }, SDK_BAD_ARGUMENT},
        {"password with ','", [&] { return ID_PasswordA(session, 0, "BAD", "y,RST"); }, SDK_BAD_ARGUMENT},
        {"password without ANSI form", [&] { return ID_PasswordW(session, 1, u"BAD\u03A9", u""); }, SDK_BAD_ARGUMENT},
        {"password null second text", [&] { return ID_PasswordA(session, 1, "BAD", nullptr); }, SDK_BAD_ARGUMENT},
        {"password mode 2", [&] { return ID_PasswordA(session, 2, "BAD", "x"); }, SDK_BAD_ARGUMENT},
        {"smart location 100", [&] { return SetSmartLocation(session, 100); }, SDK_FAILED},
        {"smart location -5", [&] { return SetSmartLocation(session, -5); }, SDK_FAILED},
        {"erase right 1016", [&] { return EraseCard(session, 0, 0, 1016, 10); }, SDK_FAILED},
        {"erase right left of left", [&] { return EraseCard(session, 20, 0, 10, 10); }, SDK_FAILED},
        {"erase bottom above top", [&] { return EraseCard(session, 0, 20, 10, 10); }, SDK_FAILED},
        {"ID_ erase bottom 642", [&] { return ID_EraseCard(session, 1, 0, 0, 10, 642); }, SDK_BAD_ARGUMENT},
        {"feed mode 2", [&] { return FeedCardA(session, 2, 0); }, SDK_FAILED},
        {"feed position 100", [&] { return FeedCardW(session, 0, 100); }, SDK_FAILED},
        {"ID_ feed position 100", [&] { return ID_FeedCard(session, 0, 100); }, SDK_BAD_ARGUMENT},
        {"eject mode 2", [&] { return SetEjectMode(session, 2); }, SDK_FAILED},
        {"smart mode 2", [&] { return SetSmartMode(session, 2); }, SDK_FAILED},
        {"erase speed 2", [&] { return SetEraseSpeed(session, 2); }, SDK_FAILED},
        {"error answer 2", [&] { return ID_ErrorResponse(session, 2); }, SDK_BAD_ARGUMENT},
    };
    // All refused calls run before anything else is sent, so any frame one of them let through
    // would already be in the log for the scan below.
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.result) << c.name;
    BYTE badOption = 2;
    // Each assignment sets badOption just before its address is passed. Smart offset 100, smart
    // mode 2 and horizontal eject 2 are refused, as are hand feed with direction 2 and with a null
    // value.
    EXPECT_EQ(ID_SmartOffset(session, SDK_WRITE, &(badOption = 100)), SDK_BAD_ARGUMENT);
    EXPECT_EQ(ID_SmartMode(session, SDK_WRITE, &(badOption = 2)), SDK_BAD_ARGUMENT);
    EXPECT_EQ(ID_HorzEject(session, SDK_WRITE, &(badOption = 2)), SDK_BAD_ARGUMENT);
    EXPECT_EQ(ID_HandFeed(session, 2, &badOption), SDK_BAD_ARGUMENT);
    EXPECT_EQ(ID_HandFeed(session, SDK_WRITE, nullptr), SDK_BAD_ARGUMENT);

    // One accepted command, sent last, shows the transport works, so an empty scan means the
    // refused calls sent nothing rather than that nothing could be sent.
    ASSERT_EQ(GeneralCommand(session, longest.c_str()), SDK_OK) << "192 characters make a frame of 260 bytes";
    ASSERT_TRUE(ReceivedCommand("command " + longest + ","));
    // Scans every simulator log line for each marker. OKY and CAN also cover the refused error
    // answer 2.
    for (const std::string& line : sim_->printer().Log())
        for (const char* refused : {"BAD", "BBBB", "CCCC", "RST", "ERASE", "CHPDWN", "GEM", "SDP", "SEM", "DEJ", "EEJ",
                                    "ESP", "OKY", "CAN", "HEJ", "HFD"})
            EXPECT_EQ(line.find(refused), std::string::npos) << line;
}

TEST_F(SdkTransport, StateMessagesAndStatusRecord) {
    // Before any error the simulator reports PRINTER_READY, and its status record carries the
    // model name, the serial and the capability word 0x2.
    EXPECT_EQ(GetPrinterStatus(session), PRINTER_READY);
    RastelStatus status = {};
    ASSERT_EQ(GetRastelInfo(session, &status), SDK_OK);
    EXPECT_EQ(status.Valid, 1u);
    EXPECT_EQ(std::string(status.ModelName), "Trelvo SIM");
    EXPECT_EQ(status.Model, 0x2u);
    RastelStatus viaId = {};
    ASSERT_EQ(ID_PrinterInfo(session, &viaId), SDK_OK);
    EXPECT_EQ(std::string(viaId.PrinterSerial), "SIM0000001");
    EXPECT_EQ(ID_PrinterInfo(session, nullptr), SDK_BAD_ARGUMENT);
    // 9 is a placeholder, so reading 0 shows that the read wrote the option.
    BYTE option = 9;
    ASSERT_EQ(ID_HandFeed(session, SDK_READ, &option), SDK_OK);
    EXPECT_EQ(option, 0);
    option = 9;
    ASSERT_EQ(ID_EjectMode(session, SDK_READ, &option), SDK_OK);
    EXPECT_EQ(option, 0);

    // Error 12, detail 3: the English library's text 62062 with the numbers.
    ASSERT_TRUE(Control("error 12 3"));
    // The monitor reports the error some time after the control, so the status is polled.
    ASSERT_TRUE(WaitFor([&] { return GetPrinterStatus(session) == PRINTER_IN_ERROR; }));
    EXPECT_EQ(ID_PrinterStatus(session), PRINTER_IN_ERROR);
    DWORD chars = 0;
    // A null buffer asks for the size. The call answers SDK_BUFFER_TOO_SMALL and stores the length
    // in characters, terminator included, since the text read back is one shorter.
    ASSERT_EQ(ID_LastMessageW(session, nullptr, &chars), SDK_BUFFER_TOO_SMALL);
    ASSERT_GT(chars, 6u);
    std::vector<WCHAR> message(chars);
    DWORD size = chars;
    ASSERT_EQ(ID_LastMessageW(session, message.data(), &size), SDK_OK);
    const std::u16string text(message.data());
    EXPECT_EQ(text.size() + 1, chars);
    // The message ends in the error and its detail as 12:03, the detail padded to two digits. The
    // ANSI read has the same ending.
    EXPECT_EQ(text.substr(text.size() - 5), u"12:03");
    std::vector<char> ansi(chars);
    size = chars;
    ASSERT_EQ(ID_LastMessageA(session, ansi.data(), &size), SDK_OK);
    EXPECT_EQ(std::string(ansi.data()).substr(text.size() - 5), "12:03");
    DWORD small = 4;
    EXPECT_EQ(ID_LastMessageW(session, message.data(), &small), SDK_BUFFER_TOO_SMALL);
    EXPECT_EQ(small, 4u) << "the size is left as it was";
    // The older read reports twice the bytes it needs when the buffer is short.
    DWORD bytes = 4;
    EXPECT_EQ(GetLastRastelMessage(session, message.data(), &bytes), SDK_FAILED);
    // Worked number: a 30-character message with its terminator would be reported as 2 × 30 × 2 =
    // 120 bytes. Passing the buffer's true byte size then succeeds.
    EXPECT_EQ(bytes, 2 * chars * sizeof(WCHAR));
    bytes = DWORD(message.size() * sizeof(WCHAR));
    EXPECT_EQ(GetLastRastelMessage(session, message.data(), &bytes), SDK_OK);
    EXPECT_EQ(GetLastPrinterMessage(session, ansi.data(), &bytes), SDK_NOT_SUPPORTED) << "earlier printer types only";

    // An error on two reads in a row ends the wait.
    EXPECT_EQ(WaitForPrinter(session), SDK_TIMEOUT);

    // The user's answer: OKY goes to the printer, which resumes.
    EXPECT_EQ(ErrorResponse(session, 0), SDK_OK);
    // After OKY the printer is ready again.
    EXPECT_TRUE(ReceivedCommand("command OKY,"));
    EXPECT_EQ(GetPrinterStatus(session), PRINTER_READY);
    // A second error, answered through ID_ErrorResponse with 1, sends CAN and also leaves the
    // printer ready.
    ASSERT_TRUE(Control("error 5"));
    ASSERT_TRUE(WaitFor([&] { return GetPrinterStatus(session) == PRINTER_IN_ERROR; }));
    EXPECT_EQ(ID_ErrorResponse(session, 1), SDK_OK);
    EXPECT_TRUE(ReceivedCommand("command CAN,"));

    EXPECT_EQ(GetPrinterStatus(session), PRINTER_READY) << "cancelled";
    // busy on makes the simulator report busy, which ID_PrinterStatus shows as PRINTER_BUSY once
    // the monitor's poll sees it.
    ASSERT_TRUE(Control("busy on"));
    EXPECT_TRUE(WaitFor([&] { return ID_PrinterStatus(session) == PRINTER_BUSY; }));
}

TEST_F(SdkTransport, MagneticStripeEncodedReadAndDecoded) {
    // One track, older family: the printer receives the Part's words in order.
    const BYTE digits[] = {'1', '2', '3', '4'};
    // Track 2 with four digits. With the last three arguments set, the frame adds the BPI, parity
    // and LRC words after MAG2, before the data.
    ASSERT_EQ(EncodeMagStripe(session, 2, 4, digits, 0, 0, 0, 0, 2, 3, 1), SDK_OK);
    EXPECT_TRUE(ReceivedCommand("encode NOC1,COEH,MAG2,BPI210,PAREVEN,LRCOFF,1234,"));
    const BYTE jis[] = {'A', 'B'};
    // Track 1 with two characters and the fifth and sixth arguments set. The frame carries MGVON,
    // COEL and JIS2, and the data goes out between two 0x7F bytes.
    ASSERT_EQ(EncodeMagStripe(session, 1, 2, jis, 1, 1, 0, 0, 0, 0, 0), SDK_OK);
    EXPECT_TRUE(ReceivedCommand("NOC1,MGVON,COEL,MAG1,JIS2,<7F>AB<7F>,"));
    const BYTE comma[] = {'1', ',', '2'};
    // Words in the frame are separated by commas, so data containing a comma is refused.
    EXPECT_EQ(EncodeMagStripe(session, 2, 3, comma, 0, 0, 0, 0, 0, 0, 0), SDK_FAILED);

    // Three ISO tracks, then the read: the record comes back decoded.
    const char* tracks[3] = {"%TRELVO SAMPLE?", ";0123456789?", ";9876543210?"};
    // One wide request covers all three ISO tracks, each entry holding the text's length and
    // pointer. The frame lists MAG1 to MAG3 with their texts and ends in an empty word.
    MagEncodeRequestW request = {MAG_ISO, 0, 1, {}};
    const std::u16string wide[3] = {u"%TRELVO SAMPLE?", u";0123456789?", u";9876543210?"};
    for (int t = 0; t < 3; ++t) request.Track[t] = {LONG(wide[t].size()), wide[t].c_str(), 0, 0, 0, 0};
    ASSERT_EQ(ID_EncodeMagW(session, &request), SDK_OK);
    EXPECT_TRUE(ReceivedCommand("NOC1,MGVON,COEH,MAG1,%TRELVO SAMPLE?,MAG2,;0123456789?,MAG3,;9876543210?,,"));
    EXPECT_EQ(request.Track[0].Text, wide[0].c_str()) << "the caller's texts are not touched";
    MagStripeData read = {};
    // The ISO read sends MSV ISO and fills each track with the decoded text and its length. Read
    // kind 2 is refused by the ID_ read.
    ASSERT_EQ(ID_ReadMag(session, &read, MAG_ISO), SDK_OK);
    EXPECT_TRUE(Received(sim_, "MSV ISO"));
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(read.TrackLength[t], std::strlen(tracks[t]));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.Track[t])), tracks[t]) << t;
    }
    EXPECT_EQ(ID_ReadMag(session, &read, 2), SDK_BAD_ARGUMENT);

    // The older read: the record as the printer sent it, numbers big-endian.
    MagStripeData raw = {};
    // ReadMagStripe returns the printer's record unconverted. The length 12 arrives as bytes 00 00
    // 00 0C, which a little-endian DWORD reads as 0x0C000000. The track holds codes until
    // DecodeMagData converts the record in place.
    ASSERT_EQ(ReadMagStripe(session, &raw, 0), SDK_OK);
    EXPECT_EQ(raw.TrackLength[1], 0x0C000000u) << "12 characters, big-endian";
    EXPECT_EQ(raw.Track[1][0], 0x0B) << "codes, not characters";
    EXPECT_EQ(DecodeMagData(&raw), SDK_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.Track[1])), tracks[1]);

    // The read in its two older steps: arm it, then (after the printer's pass) fetch the record.
    ASSERT_EQ(RequestMagData(session), SDK_OK);
    // The third MSV ISO line, after the ID_ read and ReadMagStripe, is the read that
    // RequestMagData armed. ReadMagData then fetches the record: the first track's 15 characters
    // give 0x0F000000 in the same byte order.
    ASSERT_TRUE(WaitFor([&] { return LogLinesWith("MSV ISO") >= 3; }));
    MagStripeData stepped = {};
    ASSERT_EQ(ReadMagData(session, &stepped), SDK_OK);
    EXPECT_EQ(stepped.TrackLength[0], 0x0F000000u);
    // A kind the monitor does not know arms nothing: the record of the last read comes back.
    MagStripeData again = {};
    // Kind 2 sends no MSV, so the count stays at 3 and the record equals the one just fetched.
    EXPECT_EQ(ReadMagStripe(session, &again, 2), SDK_OK);
    EXPECT_EQ(LogLinesWith("MSV"), 3u);
    EXPECT_EQ(std::memcmp(&again, &stepped, sizeof(again)), 0);

    // A wide request without a track to encode sends nothing.
    const MagEncodeRequestW empty = {MAG_ISO, 0, 0, {}};
    EXPECT_EQ(ID_EncodeMagW(session, &empty), SDK_BAD_ARGUMENT);
}

// The track texts of every path's table, each given to the wide encode call as the application
// gives it: the printer records it exactly so (the simulator's record of the stripe), or the call
// refuses it and sends nothing.
TEST_F(SdkTransport, TrackTextsReachTheStripeAsGivenOrAreRefused) {
    // Each text goes into its own track of an otherwise empty ISO request. The MAG line count
    // taken before the call shows whether a refused text sent anything.
    for (const track_texts::TrackText& c : track_texts::Texts()) {
        SCOPED_TRACE(c.name);
        MagEncodeRequestW request = {MAG_ISO, 0, 0, {}};
        request.Track[c.track - 1] = {LONG(c.text.size()), c.text.c_str(), 0, 0, 0, 0};
        const size_t sent = LogLinesWith("MAG");
        if (c.textJob) {
            EXPECT_EQ(ID_EncodeMagW(session, &request), SDK_BAD_ARGUMENT);
            EXPECT_EQ(LogLinesWith("MAG"), sent) << "nothing is sent";
            continue;
        }
        ASSERT_EQ(ID_EncodeMagW(session, &request), SDK_OK);
        // The wide text is narrowed one code unit per char, so the expected frame and the stripe
        // hold the same units the application gave.
        const std::string text(c.text.begin(), c.text.end());
        // A single-track frame is MAG<n>, the text and an empty closing word. The simulator's
        // snapshot must hold the same text for that track.
        ASSERT_TRUE(ReceivedCommand("MAG" + std::to_string(c.track) + "," + text + ",,"));
        EXPECT_EQ(sim_->printer().Snapshot().magTracks[size_t(c.track - 1)], text);
    }
}

TEST_F(SdkTransport, NetworkSettingsReadAndWritten) {
    // Read at the first ask, whenever the monitor's poll happens to run.
    IpSettings settings = {};
    // The settings are read on the first call, whatever the timing of the monitor's own poll. The
    // hardware address comes in an upper and a lower part.
    ASSERT_EQ(ID_IPSettings(session, SDK_READ, &settings), SDK_OK);
    EXPECT_EQ(settings.DynamicAddressing, 0);
    EXPECT_EQ(settings.Address, 0xC0A80164u);
    EXPECT_EQ(settings.SubnetMask, 0xFFFFFF00u);
    EXPECT_EQ(settings.Gateway, 0xC0A80101u);
    EXPECT_EQ(settings.HardwareAddressUpper, 0x001234u);
    EXPECT_EQ(settings.HardwareAddressLower, 0x0000ABu);

    // DynamicAddressing 0x101 goes out as DYN1 and reads back as 1. The hardware address fields, 7
    // and 7, are not sent.
    IpSettings changed = {0x101, 0x0A000005, 0xFFFF0000, 0x0A000001, 7, 7};
    ASSERT_EQ(ID_IPSettings(session, SDK_WRITE, &changed), SDK_OK);
    // Worked numbers: 0x0A000005 is 167772165 and 0x0A000001 is 167772161 in decimal, while
    // 0xFFFF0000 read as a signed 32-bit value is −65536.
    EXPECT_TRUE(ReceivedCommand("MOD DYN1"));
    EXPECT_TRUE(ReceivedCommand("MOD IPA167772165"));
    EXPECT_TRUE(ReceivedCommand("MOD SNM-65536")) << "written as signed decimal numbers";
    EXPECT_TRUE(ReceivedCommand("MOD GWY167772161"));
    IpSettings after = {};
    ASSERT_EQ(ID_IPSettings(session, SDK_READ, &after), SDK_OK);
    EXPECT_EQ(after.DynamicAddressing, 1);
    EXPECT_EQ(after.Address, 0x0A000005u);
    EXPECT_EQ(after.SubnetMask, 0xFFFF0000u);
    EXPECT_EQ(after.Gateway, 0x0A000001u);
    EXPECT_EQ(after.HardwareAddressLower, 0x0000ABu) << "the hardware address is never written";
    // Direction 2 and a null record are both refused.
    EXPECT_EQ(ID_IPSettings(session, 2, &after), SDK_BAD_ARGUMENT);
    EXPECT_EQ(ID_IPSettings(session, SDK_READ, nullptr), SDK_BAD_ARGUMENT);
}

// The waits on a printer at a USB port, polled every 200 ms.
class SdkWaitsOnUsb : public SdkOnMonitor {
protected:
    // Asks the fixture for the printer on a USB port instead of the network.
    bool UsbWanted() const override { return true; }
};

TEST_F(SdkWaitsOnUsb, WaitForPrinterFollowsTheCommand) {
    EXPECT_EQ(ID_ConnectionType(session), CONNECTION_USB);
    // A printer that takes the command up and finishes it.
    ASSERT_TRUE(Control("print-time 1500"));
    const BYTE digits[] = {'1', '2'};
    ASSERT_EQ(EncodeMagStripe(session, 2, 2, digits, 0, 0, 0, 0, 0, 0, 0), SDK_OK);
    EXPECT_EQ(WaitForPrinter(session), SDK_OK);
    // A printer that never starts: ready for 10 s.
    EXPECT_EQ(ID_WaitForPrinter(session), SDK_TIMEOUT);
    // A printer that does not answer at its port is off line.
    ASSERT_TRUE(Control("offline on"));
    // Reaching off line depends on the next poll at the port, so the status is polled until it
    // changes.
    EXPECT_TRUE(WaitFor([&] { return GetPrinterStatus(session) == PRINTER_OFFLINE; }));
}

} // namespace
