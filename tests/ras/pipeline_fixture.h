// Small device records, surfaces and planes for the page pipeline and job writer suites: a record
// holds the defaults of a model, surfaces are plain memory described by a SURFOBJ, planes are
// global memory of the size the record's side takes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/devmode_defaults.h"
#include "common/model_table.h"
#include "plat/kernel.h"
#include "ras/pipeline/head_packing.h"
#include "ras/render_pdev.h"

namespace ras_test {

using Bytes = std::vector<BYTE>;

// An engine-like surface over memory of the test: top-down rows of 4-byte aligned length.
struct TestSurface {
    Bytes bits;
    SURFOBJ so = {};

    TestSurface(int width, int height, int bitsPerPixel, BYTE fill = 0) {
        LONG stride = ((width * bitsPerPixel + 31) / 32) * 4;
        bits.assign(static_cast<size_t>(stride) * height, fill);
        so.sizlBitmap = {width, height};
        so.pvBits = so.pvScan0 = bits.data();
        so.lDelta = stride;
        so.cjBits = static_cast<ULONG>(bits.size());
        so.iBitmapFormat = bitsPerPixel == 1 ? BMF_1BPP : bitsPerPixel == 8 ? BMF_8BPP
                           : bitsPerPixel == 24 ? BMF_24BPP : BMF_32BPP;
    }
    BYTE* Row(int y) { return bits.data() + static_cast<size_t>(y) * so.lDelta; }
    BYTE* Pixel(int x, int y, int bytesPerPixel) { return Row(y) + static_cast<size_t>(x) * bytesPerPixel; }
    void SetRgb(int x, int y, BYTE r, BYTE g, BYTE b) {
        BYTE* p = Pixel(x, y, 3);
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
};

// A device record with the defaults of the model: both signatures, the printer name in the
// settings, an empty output buffer.
struct TestPdev {
    std::unique_ptr<RenderPdev> record{new RenderPdev()};
    RenderPdev* operator->() { return record.get(); }
    RenderPdev* get() { return record.get(); }
    PrivateSettings& settings() { return record->Devmode.Private; }

    explicit TestPdev(SHORT model, const std::u16string& printerName = u"Card Printer") {
        memset(record.get(), 0, sizeof(RenderPdev));
        LPCWSTR driver = DriverNameOfModel(model);
        InitDefaultDevmode(&record->Devmode, driver);
        memset(record->Devmode.Public.dmDeviceName, 0, sizeof record->Devmode.Public.dmDeviceName);
        for (size_t i = 0; i < printerName.size() && i + 1 < CCHDEVICENAME; ++i)
            record->Devmode.Public.dmDeviceName[i] = printerName[i];
        record->Signature = record->TailSignature = RENDER_PDEV_SIGNATURE;
        record->OutputCapacity = JOB_OUTPUT_BUFFER_SIZE;
        record->OutputPointer = record->OutputBuffer;
        record->FrontSide = 1;
        record->UnderKRadius = 25;
    }
    ~TestPdev() {
        for (PlaneBuffer& p : record->Planes)
            if (p.Data) GlobalFree(p.Data);
    }

    // Work geometry of a card side of the model's family.
    void SetCardGeometry(SHORT length = CARD_DOTS_WIDTH, SHORT width = CARD_DOTS_HEIGHT) {
        record->PrintableLength = record->PhysicalLength = length;
        record->PrintableWidth = record->PhysicalWidth = width;
        if (settings().PrinterFamily == PRINTER_FAMILY_SARNET) {
            record->WorkWidth = length;
            record->WorkHeight = width;
        } else {
            record->WorkWidth = CARD_DOTS_HEIGHT;
            record->WorkHeight = length;
        }
    }

    // Allocates the four planes of a side (front or back set) for its line sizes.
    void AllocPlanes(BOOL front, SHORT sideFormat) {
        record->SideFormat = sideFormat;
        const BOOL saved = record->FrontSide;
        record->FrontSide = front;
        for (int i = 0; i < PLANES_PER_SIDE; ++i) {
            PlaneBuffer& p = record->Planes[(front ? FRONT_PLANES : BACK_PLANES) + i];
            if (p.Data) GlobalFree(p.Data);
            p = {};
            p.Type = static_cast<DWORD>(i);
            const BOOL wanted = i == PLANE_RESIN ? sideFormat != COLOUR_FORMAT_YMC : sideFormat != COLOUR_FORMAT_K;
            if (wanted) p.Data = static_cast<BYTE*>(GlobalAlloc(GPTR, SidePlaneCapacity(record.get(), i)));
        }
        record->FrontSide = saved;
    }

    // Fills a side's plane with lines of one byte value and marks it as carrying ink (or not).
    void FillPlane(BOOL front, int plane, BYTE value, BOOL ink = TRUE) {
        PlaneBuffer& p = record->Planes[(front ? FRONT_PLANES : BACK_PLANES) + plane];
        const SHORT saved = record->SideFormat;
        DWORD capacity = SidePlaneCapacity(record.get(), plane);
        record->SideFormat = saved;
        if (!p.Data) p.Data = static_cast<BYTE*>(GlobalAlloc(GPTR, capacity));
        memset(p.Data, value, capacity);
        p.Length = capacity;
        p.HasData = ink;
        p.Type = static_cast<DWORD>(plane);
    }

    // Puts text into a capture slot as the capture leaves it ("n," and the data).
    void Capture(int slot, const std::string& text) {
        MagTrackRecord& t = record->MagTracks[slot];
        memset(t.Text, 0, sizeof t.Text);
        memcpy(t.Text, text.data(), std::min(text.size(), sizeof t.Text - 1));
        t.Complete = 1;
    }
};

// Lines for checking a 3-tap sharpening against its formula for every centre value v and every
// sum of its neighbours (the formula sees the neighbours only through their sum): the line holds
// groups (left, v, right), so that the horizontal pass meets every pair, and the lines above and
// below hold the same left and right at v, for the vertical pass.
struct EveryValueLines {
    Bytes above, line, below;
    EveryValueLines() {
        const int groups = 256 * 511;
        above.resize(size_t(3 * groups));
        line.resize(above.size());
        below.resize(above.size());
        for (int g = 0; g < groups; ++g) {
            const int v = g / 511, sum = g % 511, left = sum < 255 ? sum : 255, right = sum - left;
            const BYTE group[3] = {BYTE(left), BYTE(v), BYTE(right)};
            for (int j = 0; j < 3; ++j) {
                line[size_t(3 * g + j)] = group[j];
                above[size_t(3 * g + j)] = BYTE(left);
                below[size_t(3 * g + j)] = BYTE(right);
            }
        }
    }
};

} // namespace ras_test
