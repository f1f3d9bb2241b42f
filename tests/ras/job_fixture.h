// The job writers at work on a machine root: a printer of the model, the English language library
// in the driver directory, a document open on the spooler with the record writing into it, and
// the spooled bytes read back. Time is virtual: 2025-01-06 09:00:00 UTC, 0x677B9B90 seconds.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../common/machine_root.h"
#include "pipeline_fixture.h"
#include "plat/clock.hpp"
#include "plat/spooler.h"
#include "plat/wts.h"

namespace ras_test {

#define JOB_TIME_HEX "677B9B90"
#define JOB_TIME_SECONDS 0x677B9B90u

inline std::string Preamble() { return std::string(64, '\x05') + "\x01,"; }

class JobTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetClock(std::make_shared<plat::VirtualClock>());
        plat::ClearSessionMessages();
        char root[1024] = {};
        TrvGetRoot(root, sizeof root);
        root_ = root;
        const std::filesystem::path drivers = std::filesystem::path(root_) / "c/windows/system32/spool/drivers/x64/3";
        std::filesystem::create_directories(drivers);
        const char* out = std::getenv("TRV_OUT_DIR");
        std::filesystem::copy_file(std::filesystem::path(out ? out : TRV_OUT_DIR) / "trvmeng.so", drivers / "trvmeng.so",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override {
        if (printer_) ClosePrinter(printer_);
        plat::ResetClock();
        TrvResetSessions();
        plat::ClearSessionMessages();
    }

    // A printer of the model with a document open on it; the record writes into that document.
    // A second call opens the next document on the same printer.
    void OpenJob(TestPdev& pdev, SHORT model) {
        if (!printer_) {
            ASSERT_TRUE(machine_.AddPrinter(u"Card Printer", DriverNameOfModel(model)));
            printer_ = MachineRoot::Open(u"Card Printer");
            ASSERT_NE(printer_, nullptr);
        }
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"Card"), nullptr, const_cast<LPWSTR>(u"RAW")};
        jobId_ = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
        ASSERT_NE(jobId_, 0u);
        pdev->PrinterHandle = printer_;
    }
    // Ends the document and answers every byte it received.
    std::string JobBytes() {
        EndDocPrinter(printer_);
        std::string id = std::to_string(jobId_);
        std::ifstream in(root_ + "/spool/" + std::string(5 - id.size(), '0') + id + ".spl", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    MachineRoot machine_;
    std::string root_;
    HANDLE printer_ = nullptr;
    DWORD jobId_ = 0;
};

// Settings of a small card whose header words are all known: one copy, front only, overcoat on,
// no watermark, no magnetic data, every power at its middle, no colour correction words.
inline void PlainCard(TestPdev& pdev) {
    PrivateSettings& ps = pdev.settings();
    pdev->Devmode.Public.dmCopies = 1;
    pdev->Devmode.Public.dmPaperSize = 261;
    ps.Duplex = SIDES_FRONT_ONLY;
    ps.DocumentPageCount = 0;
    ps.EncodeOnly = ps.LaminateOnly = ps.MagVerify = ps.MagJis = 0;
    ps.MagAutoInsert = 0;
    ps.MagCoercivity = 0;
    ps.PrintSpeed = 1;
    ps.EraseBeforePrint = 0;
    ps.EraseStartPower = ps.EraseEndPower = ps.WritePower = 50;
    ps.DyeFilm = 0;
    ps.HandFeed = 0;
    ps.Huetrue = 0;
    ps.Family1Variant = 0;
    ps.ColourCorrection = 6;
    ps.ColourPower = ps.ResinPower = ps.OvercoatPower = 50;
    ps.DddValue = 0;
    ps.ImageStart = ps.ImageEnd = 0;
    ps.FrontColourFormat = ps.BackColourFormat = COLOUR_FORMAT_YMCK;
    ps.FrontOvercoat = 1;
    ps.BackOvercoat = 0;
    ps.FrontLumaseal = ps.BackLumaseal = ps.FrontLumapatch = 0;
    ps.FrontLumasealWithLaminate = ps.BackLumasealWithLaminate = 0;
    ps.FrontOvercoatAreasOn = ps.BackOvercoatAreasOn = 0;
    ps.FrontHolePreset = ps.BackHolePreset = 0;
    ps.DisableDynamicUi = 1;
    memset(ps.LastStatus, 0, sizeof ps.LastStatus);
    pdev.SetCardGeometry();
    pdev->RemotePrinter = 0;
    pdev->BackFollows = 0;
    pdev->FrontSide = 1;
}

} // namespace ras_test
