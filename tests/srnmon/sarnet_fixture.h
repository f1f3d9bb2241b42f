// The second family's monitor SRNMON in the monitors' machine root, with simulated printers of
// that family on virtual time (their error log's dates are fixed), and a client's requests.
#pragma once

#include "../monitor/monitor_fixture.h"

class SarnetTest : public MonitorTest {
protected:
    static constexpr const char16_t* kName = u"Card Printer";
    static constexpr const char16_t* kSarnetDriver = u"Trelvo N800 (V2)";
    // The simulated printers' clock: 14 November 2023, 22:13:20 UTC, standing still.
    static constexpr uint64_t kWallStart = 1700000000;

    SarnetTest() {
        monitor_ = u"SRNMON";
        driver_ = kSarnetDriver;
        family_ = trvsim::Family::Sarnet;
        clock_ = std::make_shared<trvsim::ManualClock>(kWallStart);
    }

    // A packet header without payload: the tag, the length, command, argument and version words.
    static std::vector<BYTE> Packet(DWORD command, DWORD argument, DWORD length = 64, const char* tag = "5ARN3T00",
                                    DWORD version = 0x00060001) {
        std::vector<BYTE> p(64, 0);
        std::memcpy(p.data(), tag, 8);
        DWORD words[] = {length, command, argument, version};
        std::memcpy(p.data() + 8, words, sizeof words);
        return p;
    }
    static void StorePrepared(const std::vector<BYTE>& bytes) {
        HANDLE h = Open(kName);
        ASSERT_EQ(SetPrinterDataA(h, const_cast<LPSTR>("JobPrepare"), REG_BINARY, const_cast<BYTE*>(bytes.data()),
                                  DWORD(bytes.size())),
                  static_cast<DWORD>(ERROR_SUCCESS));
        ClosePrinter(h);
    }
};
