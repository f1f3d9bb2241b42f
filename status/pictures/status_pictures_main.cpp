// Draws the status utility's printer pictures and its icon at build time.
//
//   statuspicgen <output folder> <resource script>
//
// One 145 x 113 picture (24-bit bitmap) per status model code, named after the model it shows,
// and the program's icon (16 and 32 pixels, 32-bit) in <output folder>; the resource script lists
// them with their ids (the codes, and the icon's id) for the program's resource script to include.
// A build tool, not part of the product.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "status/model/status_model_codes.h"
#include "status/model/resource_ids.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPictureWidth = 145;
constexpr int kPictureHeight = 113;

struct Rgb {
    double r, g, b;
};

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A BITMAPINFOHEADER for a bottom-up picture of the given depth.
void PutInfoHeader(std::vector<uint8_t>& out, int width, int height, int bits, uint32_t imageBytes) {
    Put32(out, 40);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));
    Put16(out, 1);
    Put16(out, uint16_t(bits));
    Put32(out, 0); // BI_RGB
    Put32(out, imageBytes);
    Put32(out, 3780); // 96 dpi
    Put32(out, 3780);
    Put32(out, 0);
    Put32(out, 0);
}

// The rows of a cairo ARGB surface as 24-bit rows, bottom first, padded to four bytes.
std::vector<uint8_t> Rows24(cairo_surface_t* surface) {
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    int rowBytes = (w * 3 + 3) & ~3;
    std::vector<uint8_t> rows(size_t(rowBytes) * h, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = data + size_t(h - 1 - y) * stride;
        uint8_t* dst = rows.data() + size_t(y) * rowBytes;
        for (int x = 0; x < w; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 0];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return rows;
}

bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

bool WriteBmp(const fs::path& path, cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    std::vector<uint8_t> rows = Rows24(surface);
    std::vector<uint8_t> file;
    file.push_back('B');
    file.push_back('M');
    Put32(file, uint32_t(14 + 40 + rows.size()));
    Put32(file, 0);
    Put32(file, 14 + 40);
    PutInfoHeader(file, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface), 24,
                  uint32_t(rows.size()));
    file.insert(file.end(), rows.begin(), rows.end());
    return WriteFile(path, file);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -1.5708, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, 1.5708);
    cairo_arc(cr, x + r, y + h - r, r, 1.5708, 3.14159);
    cairo_arc(cr, x + r, y + r, r, 3.14159, 4.71239);
    cairo_close_path(cr);
}

void Fill(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// A card printer seen from the front, slightly from above, with a card in its output slot and the
// model's name on its body. The accent colour tells the printer line.
void DrawPrinter(cairo_t* cr, const std::string& label, Rgb accent, bool twoSided) {
    Fill(cr, {1, 1, 1});
    cairo_paint(cr);
    // Shadow.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.12);
    cairo_save(cr);
    cairo_translate(cr, 72.5, 100);
    cairo_scale(cr, 60, 7);
    cairo_arc(cr, 0, 0, 1, 0, 6.2832);
    cairo_restore(cr);
    cairo_fill(cr);
    // Body.
    RoundedRect(cr, 18, 30, 109, 66, 9);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, 30, 0, 96);
    cairo_pattern_add_color_stop_rgb(body, 0, 0.93, 0.94, 0.96);
    cairo_pattern_add_color_stop_rgb(body, 1, 0.70, 0.72, 0.76);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    Fill(cr, {0.35, 0.37, 0.42});
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Lid with the line's colour.
    RoundedRect(cr, 24, 22, 97, 22, 7);
    Fill(cr, accent);
    cairo_fill_preserve(cr);
    Fill(cr, {0.2, 0.22, 0.27});
    cairo_stroke(cr);
    // Output slot and the card leaving it.
    RoundedRect(cr, 34, 70, 77, 8, 3);
    Fill(cr, {0.15, 0.16, 0.19});
    cairo_fill(cr);
    RoundedRect(cr, 44, 56, 57, 19, 2.5);
    Fill(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    Fill(cr, {0.4, 0.42, 0.46});
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_rectangle(cr, 48, 60, 14, 10);
    Fill(cr, accent);
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, 66, 61 + i * 3.2, 30 - i * 6, 1.6);
        Fill(cr, {0.55, 0.57, 0.6});
        cairo_fill(cr);
    }
    if (twoSided) { // the flipper's bulge at the side
        RoundedRect(cr, 112, 48, 12, 20, 3);
        Fill(cr, {0.55, 0.57, 0.62});
        cairo_fill(cr);
    }
    // Power light.
    cairo_arc(cr, 116, 86, 2.6, 0, 6.2832);
    Fill(cr, {0.2, 0.75, 0.3});
    cairo_fill(cr);
    // The model's name under the slot.
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 9.5);
    cairo_text_extents_t e;
    cairo_text_extents(cr, label.c_str(), &e);
    Fill(cr, {0.12, 0.13, 0.16});
    cairo_move_to(cr, 72.5 - e.width / 2 - e.x_bearing, 91);
    cairo_show_text(cr, label.c_str());
}

// The icon: a small printer with a status light, as a 32-bit image with alpha.
cairo_surface_t* DrawIcon(int size) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, size / 32.0, size / 32.0);
    RoundedRect(cr, 3, 9, 26, 16, 3);
    Fill(cr, {0.82, 0.84, 0.88});
    cairo_fill_preserve(cr);
    Fill(cr, {0.25, 0.27, 0.32});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    RoundedRect(cr, 6, 5, 20, 7, 2);
    Fill(cr, {0.1, 0.36, 0.7});
    cairo_fill(cr);
    cairo_rectangle(cr, 9, 19, 14, 9);
    Fill(cr, {1, 1, 1});
    cairo_fill_preserve(cr);
    Fill(cr, {0.25, 0.27, 0.32});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_arc(cr, 25, 14, 2.2, 0, 6.2832);
    Fill(cr, {0.2, 0.75, 0.3});
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

// One icon image as the icon file holds it: the 32-bit colour rows (bottom first, alpha kept)
// with a double height, then the 1-bit mask.
std::vector<uint8_t> IconImage(cairo_surface_t* s) {
    int n = cairo_image_surface_get_width(s);
    int stride = cairo_image_surface_get_stride(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    int maskRow = ((n + 31) / 32) * 4;
    std::vector<uint8_t> out;
    PutInfoHeader(out, n, n * 2, 32, uint32_t(n * n * 4 + maskRow * n));
    for (int y = n - 1; y >= 0; --y) {
        const uint8_t* row = data + size_t(y) * stride;
        for (int x = 0; x < n; ++x) {
            uint8_t a = row[x * 4 + 3];
            // Cairo keeps premultiplied colours; the icon holds straight ones.
            for (int c = 0; c < 3; ++c) out.push_back(a ? uint8_t(std::min(255, row[x * 4 + c] * 255 / a)) : 0);
            out.push_back(a);
        }
    }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<uint8_t> bits(size_t(maskRow), 0);
        const uint8_t* row = data + size_t(y) * stride;
        for (int x = 0; x < n; ++x)
            if (row[x * 4 + 3] == 0) bits[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), bits.begin(), bits.end());
    }
    return out;
}

bool WriteIcon(const fs::path& path) {
    const int sizes[] = {16, 32};
    std::vector<std::vector<uint8_t>> images;
    for (int size : sizes) {
        cairo_surface_t* s = DrawIcon(size);
        images.push_back(IconImage(s));
        cairo_surface_destroy(s);
    }
    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, uint16_t(images.size()));
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        file.push_back(uint8_t(sizes[i]));
        file.push_back(uint8_t(sizes[i]));
        file.push_back(0);
        file.push_back(0);
        Put16(file, 1);
        Put16(file, 32);
        Put32(file, uint32_t(images[i].size()));
        Put32(file, offset);
        offset += uint32_t(images[i].size());
    }
    for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());
    return WriteFile(path, file);
}

// The name shown on a picture: the driver name without the maker's word and the version suffix.
std::string Label(SHORT model) {
    LPCWSTR name = DriverNameOfModel(model);
    std::string text;
    for (; name && *name; ++name) text.push_back(char(*name)); // the names are ASCII
    if (text.rfind("Trelvo ", 0) == 0) text = text.substr(7);
    if (size_t v = text.find(" (V2)"); v != std::string::npos) text = text.substr(0, v);
    return text;
}

Rgb AccentOfModel(SHORT model) {
    if (model == 53 || model == 54) return {0.55, 0.15, 0.45};
    if (model == 0 || model == 1) return {0.3, 0.3, 0.34};
    static const Rgb kAccents[] = {{0.1, 0.36, 0.7}, {0.05, 0.55, 0.5}, {0.8, 0.4, 0.05}, {0.7, 0.1, 0.15}};
    return kAccents[model % 4];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: statuspicgen <output folder> <resource script>\n");
        return 2;
    }
    fs::path folder = argv[1];
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::ofstream rc(argv[2]);
    rc << "// Generated by statuspicgen: the printer pictures by status model code, and the icon.\n";
    struct Picture {
        int id;
        std::string label;
        Rgb accent;
        bool twoSided;
    };
    std::vector<Picture> pictures;
    for (const StatusModelCodeRow& row : StatusModelCodes) {
        // Model 1's line and the extended-card lines print both sides.
        bool twoSided = row.ModelNumber == 1 || row.ModelNumber == 22 || row.ModelNumber == 41;
        pictures.push_back({row.StatusModelCode, Label(row.ModelNumber), AccentOfModel(row.ModelNumber), twoSided});
    }
    // A printer whose driver name no model carries: a plain grey printer with a question mark.
    pictures.push_back({IDB_UNKNOWN_PRINTER, "?", {0.6, 0.6, 0.62}, false});
    for (const Picture& picture : pictures) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictureWidth, kPictureHeight);
        cairo_t* cr = cairo_create(s);
        DrawPrinter(cr, picture.label, picture.accent, picture.twoSided);
        cairo_destroy(cr);
        fs::path file = folder / (std::to_string(picture.id) + ".bmp");
        bool ok = WriteBmp(file, s);
        cairo_surface_destroy(s);
        if (!ok) {
            std::fprintf(stderr, "statuspicgen: cannot write %s\n", file.c_str());
            return 1;
        }
        rc << picture.id << " BITMAP \"" << file.string() << "\"\n";
    }
    fs::path icon = folder / "status.ico";
    if (!WriteIcon(icon)) {
        std::fprintf(stderr, "statuspicgen: cannot write %s\n", icon.c_str());
        return 1;
    }
    rc << IDI_STATUS << " ICON \"" << icon.string() << "\"\n";
    return rc ? 0 : 1;
}
