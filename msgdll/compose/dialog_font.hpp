// The font of a dialog template as the window system realises it, for measuring texts against
// the controls: the face found through fontconfig (the desktop faces of the templates mapped to
// their installed stand-ins), glyph advances from FreeType, hinted to whole pixels at 96 dots per
// inch, and the dialog base units of that font.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace compose {

class DialogFont {
public:
    ~DialogFont();
    DialogFont(const DialogFont&) = delete;
    DialogFont& operator=(const DialogFont&) = delete;

    // Pixels of one line (the cell height: the face's Windows ascent plus descent).
    int LineHeight() const { return lineHeight_; }
    // Dialog base units: the average width of the 52 Latin letters and the line height; a
    // horizontal dialog unit is a quarter of the first, a vertical one an eighth of the second.
    int AverageWidth() const { return averageWidth_; }
    int ToPixelsX(int units) const { return Scale(units, averageWidth_, 4); }
    int ToPixelsY(int units) const { return Scale(units, lineHeight_, 8); }
    // The fewest dialog units that give at least this many pixels.
    int ToUnitsX(int pixels) const;
    int ToUnitsY(int pixels) const;

    // Advance of one character and width of a run of text, in pixels. A character the face
    // lacks is measured in the fallback face; an East Asian wide character that neither face
    // holds is one em wide, as the square glyphs of the font that would draw it are.
    int Advance(char32_t c);
    int Width(const std::u32string& text);
    std::string Family() const { return family_; }

private:
    friend class FontCache;
    DialogFont() = default;
    static int Scale(int v, int num, int den) {
        long long p = static_cast<long long>(v) * num;
        return static_cast<int>(p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den));
    }
    int FaceAdvance(FT_Face face, FT_UInt glyph);

    FT_Face face_ = nullptr, fallback_ = nullptr;
    std::string family_;
    int em_ = 0, lineHeight_ = 0, averageWidth_ = 0;
    std::map<char32_t, int> advances_;
};

// Realises and keeps the fonts of the templates (face name, point size, weight, italic).
class FontCache {
public:
    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // nullptr (with a message) when no installed face can stand in.
    DialogFont* Get(const std::u16string& typeface, int pointSize, int weight, bool italic,
                    std::string* error);

private:
    FT_Face Open(const std::string& family, int weight, bool italic, std::string* matched);

    FT_Library library_ = nullptr;
    struct FcConfigHandle;
    std::unique_ptr<FcConfigHandle> config_;
    std::map<std::string, std::unique_ptr<DialogFont>> fonts_;
};

// True for the characters that East Asian text sets full-width (ideographs, kana, hangul,
// their punctuation and the full-width forms).
bool IsWide(char32_t c);

} // namespace compose
