// The bytes of the second family's requests: the packet header of a data request and the USB
// vendor request, as the printer receives them.
#include <gtest/gtest.h>

#include <vector>

#include "srnmon/srnmon.h"

namespace {

TEST(SarnetPackets, RequestHeaderAndVendorRequestBytes) {
    BYTE header[64];
    BuildSarnetRequest(header, JOB_GET, DAT_RO_ERROR);
    std::vector<BYTE> expected = {'5', 'A', 'R', 'N', '3', 'T', '0', '0',
                                  64, 0, 0, 0,  // length
                                  0, 0, 0, 0,   // JOB_GET
                                  8, 0, 0, 0,   // the error item
                                  1, 0, 6, 0};  // version 0x00060001
    expected.resize(64, 0);
    EXPECT_EQ(std::vector<BYTE>(header, header + 64), expected);

    BYTE vendor[3];
    BuildVendorRequest(vendor, VR_GET_DATA, DAT_RO_IDENTITY);
    EXPECT_EQ(std::vector<BYTE>(vendor, vendor + 3), (std::vector<BYTE>{0xAA, 0x00, 0x03}));
    BuildVendorRequest(vendor, VR_GET_PREVIEWS, DAT_PREVIEWS);
    EXPECT_EQ(std::vector<BYTE>(vendor, vendor + 3), (std::vector<BYTE>{0xAD, 0x03, 0xFF}));
}

} // namespace
