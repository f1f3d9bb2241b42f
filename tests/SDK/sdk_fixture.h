// A fresh machine root with a card printer of the main range on the "FILE:" port (its driver:
// the rendering and user-interface libraries with the English texts; no language monitor), the
// application's printer device context on it, and the session the test opens. The test program
// is linked with the SDK library as an application is.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../driver_files.h"
#include "../guard_wait.h"
#include "TrvApi.h"
#include "common/card_devmode.h"
#include "plat/monitor.h"
#include "plat/platform.h"
#include "../driver_record.h"

#define SDK_TEST_MODEL u"Trelvo M200 (V2)" // model 7, family 3: papers 261, 260, 258

class SdkPrinter : public ::testing::Test {
protected:
    static constexpr const char16_t* kPrinter = u"Card Printer";

    void SetUp() override {
        char pattern[] = "/tmp/trv-sdk-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        TrvSetRoot(folder_.c_str());
        EXPECT_TRUE(TrvCreateMachineRoot());
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        ASSERT_TRUE(TrvAddPortW(u"FILE:"));
        ASSERT_TRUE(AddPrinter(kPrinter, PrinterModel()));
        ASSERT_TRUE(InstallDriverFiles({"TRVU.so", "TRVUI.so", "trvmeng.so"}));
    }

    void TearDown() override {
        if (session_) {
            for (BYTE slot = 0; slot < 4; ++slot) ID_CanvasDelete(session_, slot);
            ID_CloseSession(session_);
        }
        if (dc_) DeleteDC(dc_);
        if (serviceStarted_) TrvStopSpoolerService();
        TrvSetRoot((folder_ + "-closed").c_str());
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // The model of the test's printer.
    virtual const char16_t* PrinterModel() const { return SDK_TEST_MODEL; }

    // Registers the driver under a model's name (no monitor) and adds a printer of it.
    static bool AddPrinter(const std::u16string& printerName, const std::u16string& driverName,
                           const std::u16string& port = u"FILE:") {
        return AddTestDriverRecord({driverName.c_str(), nullptr, u"TRVU.dll", u"TRVUI.dll", u"TRVUI.dll"}) &&
               AddTestPrinter(printerName.c_str(), driverName.c_str(), port.c_str());
    }

    // The application's device context on the printer, made once.
    HDC PrinterDc() {
        if (!dc_) dc_ = CreateDCW(u"WINSPOOL", kPrinter, nullptr, nullptr);
        EXPECT_NE(dc_, nullptr);
        return dc_;
    }

    CApiSession* Open(BYTE mode = SESSION_NORMAL) {
        EXPECT_EQ(ID_OpenSession(PrinterDc(), &session_, mode), SDK_OK);
        return session_;
    }

    // The whole settings record of the application's device context.
    CardDevmode Settings() {
        CardDevmode record = {};
        EXPECT_EQ(ExtEscape(PrinterDc(), 15000, 0, nullptr, sizeof(record), reinterpret_cast<LPSTR>(&record)), 1);
        return record;
    }

    // The jobs the spooler service printed to the "FILE:" port, in the order of their ids.
    std::vector<std::vector<uint8_t>> PrintedJobs() {
        if (!TrvSpoolerServiceRunning()) serviceStarted_ = TrvStartSpoolerService();
        EXPECT_TRUE(TrvWaitSpoolerIdle(kGuardWaitMs));
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder_ + "/output", error))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::vector<std::vector<uint8_t>> jobs;
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            jobs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return jobs;
    }

    std::string Folder() const { return folder_; }

    CApiSession* session_ = nullptr;

private:
    std::string folder_;
    HDC dc_ = nullptr;
    bool serviceStarted_ = false;
};
