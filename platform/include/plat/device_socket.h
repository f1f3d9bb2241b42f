// The device socket: a Unix stream socket that stands in for a printer on a USB or parallel port.
// The layer's USB and parallel port backends connect to it and carry over it what the port monitor
// would do with the device: writes, reads, the status and vendor control requests, and the start
// and end of a document. The printer simulator serves it. It is a test transport, not a printer
// protocol: this header is its one definition, included by both sides, and needs no other header
// of the layer.
//
// Framing. Every message, in either direction, is a 12-byte head followed by its payload:
//
//   offset 0  u32  magic   0x44565254 ("TRVD" in memory order)
//   offset 4  u32  type    one of DeviceMessage below
//   offset 8  u32  length  payload bytes that follow (at most kDeviceMaxPayload)
//
// All numbers are little-endian. The client sends one request and reads one answer of the same
// type before it sends the next. A head with another magic, an unknown type or a longer payload
// ends the connection.
//
// Requests and their answers:
//
//   WRITE      payload: the bytes written to the port (a job between START_DOC and END_DOC; a
//              request such as the status request or a vendor packet outside a document).
//              answer:  u32 bytes accepted (0 while the printer is off line).
//   READ       payload: u32 the most bytes wanted.
//              answer:  up to that many bytes of what the printer has to send (the replies to the
//              requests written before, in order); empty when it has nothing.
//   CONTROL    payload: u32 control code, u32 output size, then the input bytes.
//              answer:  u32 1 and the output bytes (at most the output size), or u32 0 and nothing
//              when the printer does not answer (off line, unknown code). The codes:
//                0x220030  USB status byte: 0x18 ready, 0x08 busy, 0x10 error;
//                0x160004  parallel status byte: 0x80 ready, 0xC0 busy, 0x08 error;
//                0x22003C  vendor request, input {request, value high byte, value low byte}:
//                          0xAA data item (value = item number), 0xAB register (4 bytes),
//                          0xAC error log (4096 bytes), 0xAD watermark previews.
//   START_DOC  payload: the document name (UTF-8, may be empty). answer: u32 1.
//   END_DOC    payload: none. answer: u32 1. The bytes written since START_DOC are taken as one
//              job, decoded and printed.
//
// A connection that closes inside a document aborts it: the printer drops what arrived and never
// prints a cut job. The host closes it so to abort a document (a job deleted while it is sent).
#pragma once

#include <cstdint>

namespace device_socket {

constexpr uint32_t kDeviceMagic = 0x44565254;
constexpr uint32_t kDeviceHeadSize = 12;
constexpr uint32_t kDeviceMaxPayload = 64u * 1024 * 1024;

enum DeviceMessage : uint32_t {
    DEVICE_WRITE = 1,
    DEVICE_READ = 2,
    DEVICE_CONTROL = 3,
    DEVICE_START_DOC = 4,
    DEVICE_END_DOC = 5,
};

}  // namespace device_socket
