// The PDF the reports are printed into: pages of text in one monospaced font
// that holds every code page 437 glyph, placed on a grid of fixed pitch, and
// written out page by page as each page is finished.
#pragma once
#include <cairo.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace qvx::print {

constexpr double kPointsPerInch = 72.0;
constexpr double kColumnPitch = kPointsPerInch / 10;  // 10 characters per inch
constexpr double kLinePitch = kPointsPerInch / 6;     // 6 lines per inch
// Baseline below the top of a line's cell: capitals and box characters sit
// inside the cell, box characters meet those of the next line.
constexpr double kBaselineDrop = 0.8 * kLinePitch;

// The font of the print, DejaVu Sans Mono, found through fontconfig.
class PrintFont {
public:
    static constexpr const char* kFamily = "DejaVu Sans Mono";

    PrintFont() = default;
    PrintFont(const PrintFont&) = delete;
    PrintFont& operator=(const PrintFont&) = delete;
    ~PrintFont();

    // Loads the font and checks that it holds a glyph of the same width for
    // every code page 437 character; false with *error set otherwise.
    bool load(std::string* error);

    struct Glyph {
        unsigned long index = 0;  // glyph in the font
        char utf8[4] = {};        // the character as text, for extraction
        uint8_t utf8_len = 0;
        bool blank = true;        // nothing to draw
    };
    const Glyph& glyph(uint8_t cp437) const { return cp437_[cp437]; }
    // The glyph of any character (0, the missing-glyph box, when the font
    // lacks it).
    unsigned long glyph_index(char32_t u) const;
    // Font size at which one character advances by exactly kColumnPitch.
    double size() const { return size_; }
    cairo_font_face_t* face() const { return cairo_face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    cairo_font_face_t* cairo_face_ = nullptr;
    std::array<Glyph, 256> cp437_{};
    double size_ = 0;
};

// Writes the PDF to a file descriptor. A failed write is kept and reported by
// finish(); drawing after it is harmless.
class PdfCanvas {
public:
    PdfCanvas(const PrintFont& font, int fd, std::string_view title);
    PdfCanvas(const PdfCanvas&) = delete;
    PdfCanvas& operator=(const PdfCanvas&) = delete;
    ~PdfCanvas();

    // Starts a page of the given size in points.
    void begin_page(double width, double height);
    // Code page 437 text with its first character's left edge at x and its
    // baseline at y, one character per pitch; a pitch below kColumnPitch
    // condenses the glyphs (same height, narrower), a line pitch below
    // kLinePitch makes them lower in proportion. Blanks are not drawn.
    void text(double x, double baseline, std::string_view cp437, double pitch = kColumnPitch,
              double line_pitch = kLinePitch);
    // Unicode text at kColumnPitch in grey (the running header of lists).
    void header_text(double x, double baseline, std::u32string_view text);
    // A thin grey rule from x0 to x1 at y.
    void rule(double x0, double x1, double y);
    // Finishes the page; it goes to the file now.
    void end_page();
    // Completes the file; false with *error set when it could not be written.
    bool finish(std::string* error);
    int pages() const { return pages_; }
    // A write has failed: nothing more reaches the file.
    bool failed() const { return write_errno_ != 0; }

private:
    void set_pitch(double pitch, double line_pitch = kLinePitch);
    void add_glyph(unsigned long index, double x, double baseline, const char* utf8, int len);
    void flush_glyphs();
    static cairo_status_t write_out(void* self, const unsigned char* data, unsigned int length);
    bool drain();

    const PrintFont& font_;
    int fd_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    std::vector<unsigned char> out_;
    int write_errno_ = 0;
    double pitch_ = 0, line_pitch_ = 0;
    int pages_ = 0;
    bool finished_ = false;
    // Glyphs gathered for one cairo call (same pitch and colour).
    std::vector<cairo_glyph_t> glyphs_;
    std::vector<cairo_text_cluster_t> clusters_;
    std::string utf8_;
};

}  // namespace qvx::print
