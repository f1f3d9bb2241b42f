// JPEG files through libjpeg, as RGB; the resolution from the JFIF density (dots per inch or per
// centimetre). libjpeg makes up what a cut-short or damaged file lacks and only warns: such a
// warning refuses the file, so that half a photo, or a garbled one, is never taken for the photo.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
// After jpeglib.h: the message codes of the library.
#include <jerror.h>

#include "gdi/image/codecs.hpp"

namespace plat::gdi {
namespace {

struct ErrorJump {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }
void NoMessage(j_common_ptr) {}

// Every warning (level -1) says the file's data ran out or are damaged ("Corrupt JPEG data", stray
// bytes in the image data, a premature end, a bad code) but two, which are about the header's
// labels and leave the picture whole: an unknown JFIF revision and an unknown Adobe colour
// transform code.
void OnMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    switch (info->err->msg_code) {
    case JWRN_JFIF_MAJOR:
    case JWRN_ADOBE_XFORM: break;
    default: OnError(info); break;
    }
}

} // namespace

std::unique_ptr<Image> DecodeJpeg(const BYTE* data, size_t size, DWORD* why) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return nullptr;
    jpeg_decompress_struct info{};
    ErrorJump err{};
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnError;
    err.mgr.output_message = NoMessage;
    err.mgr.emit_message = OnMessage;
    // Everything that must be released after a jump lives outside the jumped-over frame.
    std::vector<BYTE>* px = new std::vector<BYTE>();
    std::vector<BYTE>* row = new std::vector<BYTE>();
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        delete px;
        delete row;
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // The size the frame states, checked before the decoder allocates anything for it.
    if (!DecodableSize(info.image_width, info.image_height, why)) {
        jpeg_destroy_decompress(&info);
        delete px;
        delete row;
        return nullptr;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    UINT w = info.output_width, h = info.output_height;
    if (w != info.image_width || h != info.image_height || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        delete px;
        delete row;
        return nullptr;
    }
    double dpiX = 96, dpiY = 96;
    if (info.density_unit == 1 && info.X_density && info.Y_density) {
        dpiX = info.X_density;
        dpiY = info.Y_density;
    } else if (info.density_unit == 2 && info.X_density && info.Y_density) {
        dpiX = info.X_density * 2.54;
        dpiY = info.Y_density * 2.54;
    }
    px->assign(size_t(w) * h * 4, 255);
    row->assign(size_t(w) * 3, 0);
    while (info.output_scanline < h) {
        JSAMPROW r = row->data();
        UINT y = info.output_scanline;
        jpeg_read_scanlines(&info, &r, 1);
        for (UINT x = 0; x < w; ++x) {
            BYTE* p = &(*px)[(size_t(y) * w + x) * 4];
            p[0] = (*row)[x * 3 + 2];
            p[1] = (*row)[x * 3 + 1];
            p[2] = (*row)[x * 3];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    auto img = std::make_unique<Image>(w, h, std::move(*px), dpiX, dpiY, false);
    delete px;
    delete row;
    return img;
}

} // namespace plat::gdi
