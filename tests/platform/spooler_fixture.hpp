// A machine root with one driver, one port and one printer, and helpers for the two-call pattern.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "store_fixture.hpp"
#include "../driver_record.h"

class SpoolerTest : public StoreTest {
protected:
    static constexpr const char16_t* kDriver = u"Trelvo M200 (V2)";
    static constexpr const char16_t* kPrinter = u"Card Printer GA";

    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_TRUE(AddTestDriverRecord({kDriver, u"TRVMON"}));
        ASSERT_TRUE(TrvAddPortW(u"FILE:"));
        HANDLE h = AddPrinter(kPrinter, u"FILE:", nullptr);
        ASSERT_NE(h, nullptr);
        ClosePrinter(h);
    }

    HANDLE AddPrinter(const char16_t* name, const char16_t* port, DEVMODEW* devmode) {
        PRINTER_INFO_2W pi{};
        pi.pPrinterName = const_cast<LPWSTR>(name);
        pi.pDriverName = const_cast<LPWSTR>(kDriver);
        pi.pPortName = const_cast<LPWSTR>(port);
        pi.pDevMode = devmode;
        return AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
    }

    // Opens the test printer with the given rights; nullptr when refused.
    static HANDLE Open(DWORD access, const char16_t* name = kPrinter) {
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
        HANDLE h = nullptr;
        if (!OpenPrinterW(const_cast<LPWSTR>(name), &h, access ? &defaults : nullptr)) return nullptr;
        return h;
    }

    // Runs a two-call function: the first call without a buffer must fail with
    // ERROR_INSUFFICIENT_BUFFER and give the size, the second must fit exactly.
    template <class Call> static std::vector<BYTE> TwoCall(Call call) {
        DWORD needed = 0;
        EXPECT_FALSE(call(nullptr, 0, &needed));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        std::vector<BYTE> buffer(needed + 1);
        if (needed > 0) {
            DWORD shortNeeded = 0;
            EXPECT_FALSE(call(buffer.data(), needed - 1, &shortNeeded));
            EXPECT_EQ(shortNeeded, needed);
        }
        DWORD again = 0;
        EXPECT_TRUE(call(buffer.data(), needed, &again));
        EXPECT_EQ(again, needed);
        buffer.resize(needed);
        return buffer;
    }

    // True when p points inside the buffer at a pointer-aligned offset.
    static bool PackedInside(const std::vector<BYTE>& buffer, const void* p) {
        auto at = static_cast<const BYTE*>(p);
        return at >= buffer.data() && at < buffer.data() + buffer.size() &&
               (at - buffer.data()) % alignof(void*) == 0;
    }
};
