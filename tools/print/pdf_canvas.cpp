// The PDF canvas: cairo's PDF surface with a FreeType face. cairo embeds the
// subset of the font the pages use and a character map for each glyph drawn
// with its text, so extracted text is the report's text.
#include "pdf_canvas.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/cp437.h"

namespace qvx::print {

namespace {

// Draws text given in points into a PDF through cairo and sends the bytes to a file descriptor.
// PrintFont::load must succeed before a PdfCanvas is built on the font, and the font must outlive
// the canvas, which keeps a reference to it. Text calls only gather glyphs; these are drawn when
// the pitch changes, before coloured drawing, and at the end of a page. cairo passes its output to
// write_out, which buffers it for drain to write. The first write error stays in write_errno_
// until finish reports it.
constexpr double kHeaderGrey = 0.4;

// The font file fontconfig gives for the family; empty when the family is
// not installed (fontconfig would otherwise answer with another font).
std::string find_font_file(const char* family) {
    std::string file;
    if (!FcInit()) return file;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Both substitutions have to run before FcFontMatch, which expects a pattern completed by the
    // configuration and the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* found_family = nullptr;
    FcChar8* found_file = nullptr;
    // The match is the nearest font, not necessarily the one asked for, so the family name has to
    // be equal to the letter. Both strings belong to the match; the path is copied into file
    // before the pattern is destroyed.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &found_family) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &found_file) == FcResultMatch &&
        std::strcmp(reinterpret_cast<const char*>(found_family), family) == 0)
        file = reinterpret_cast<const char*>(found_file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

}  // namespace

PrintFont::~PrintFont() {
    // cairo's face refers to the FreeType face without owning it, and the face lives in the
    // library, so they are released in this order.
    if (cairo_face_) cairo_font_face_destroy(cairo_face_);
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
}

bool PrintFont::load(std::string* error) {
    const std::string missing = std::string("the font ") + kFamily +
                                " is not installed (Debian package fonts-dejavu-core)";
    const std::string file = find_font_file(kFamily);
    if (file.empty()) {
        *error = missing;
        return false;
    }
    if (FT_Init_FreeType(&library_) || FT_New_Face(library_, file.c_str(), 0, &face_)) {
        // Keeps the destructor from calling FT_Done_Face on a face that was never opened; the
        // library is still released there.
        face_ = nullptr;
        *error = "cannot load the font file " + file;
        return false;
    }
    // -1 means no glyph measured yet. Character 0 sets the width and the other 255 must equal it.
    // A width of zero is refused too, as the size below divides by it.
    long advance = -1;
    for (int c = 0; c < 256; ++c) {
        const char32_t u = cp437_glyph(static_cast<uint8_t>(c));
        Glyph& g = cp437_[c];
        const std::string text = utf8(u);
        // A UTF-8 character takes at most four bytes, so it fits, but without a terminating zero:
        // readers of the array need utf8_len.
        std::memcpy(g.utf8, text.data(), text.size());
        g.utf8_len = static_cast<uint8_t>(text.size());
        g.blank = u == U' ' || u == 0x00A0;
        g.index = FT_Get_Char_Index(face_, u);
        if (g.index == 0 || FT_Load_Glyph(face_, static_cast<FT_UInt>(g.index), FT_LOAD_NO_SCALE)) {
            *error = file + " lacks the glyph of code page 437 character " + std::to_string(c);
            return false;
        }
        if (advance < 0) advance = face_->glyph->advance.x;
        if (face_->glyph->advance.x != advance || advance <= 0) {
            *error = file + " is not monospaced";
            return false;
        }
    }
    // The advance was loaded unscaled, in font units. With 2000 units per em and an advance of
    // 1200 the size would be 7.2 * 2000 / 1200 = 12 points.
    size_ = kColumnPitch * face_->units_per_EM / static_cast<double>(advance);
    cairo_face_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
    if (cairo_status_t st = cairo_font_face_status(cairo_face_); st != CAIRO_STATUS_SUCCESS) {
        *error = file + ": " + cairo_status_to_string(st);
        return false;
    }
    return true;
}

unsigned long PrintFont::glyph_index(char32_t u) const {
    return FT_Get_Char_Index(face_, u);
}

PdfCanvas::PdfCanvas(const PrintFont& font, int fd, std::string_view title)
    : font_(font), fd_(fd) {
    out_.reserve(1 << 20);
    // The size here only serves until begin_page sets that of the real page.
    surface_ = cairo_pdf_surface_create_for_stream(&PdfCanvas::write_out, this, 612, 792);
    std::string safe_title;
    // Works byte by byte: whatever is not printable ASCII becomes a question mark, so a two-byte
    // UTF-8 letter gives two of them.
    for (unsigned char c : title) safe_title += c < 0x20 || c >= 0x7F ? '?' : static_cast<char>(c);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, safe_title.c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "qvxprint");
    cr_ = cairo_create(surface_);
    cairo_set_font_face(cr_, font_.face());
    cairo_font_options_t* options = cairo_font_options_create();
    // Without hinting, shapes and widths are not rounded to a pixel grid, so they scale exactly
    // with the pitch.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
    // pitch_ starts at 0, so this call is not skipped and sets the first font matrix.
    set_pitch(kColumnPitch);
}

PdfCanvas::~PdfCanvas() {
    // Destroying an unfinished surface makes cairo finish it, which can call write_out on this
    // object; it happens here, while out_ still exists.
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

void PdfCanvas::set_pitch(double pitch, double line_pitch) {
    if (pitch == pitch_ && line_pitch == line_pitch_) return;
    // Glyphs already gathered belong to the old matrix and must be drawn before it changes.
    flush_glyphs();
    pitch_ = pitch;
    line_pitch_ = line_pitch;
    cairo_matrix_t m;
    // Width and height scale separately: a pitch of 3.6 with a line pitch of 12 gives glyphs of
    // half width and full height.
    cairo_matrix_init_scale(&m, font_.size() * pitch / kColumnPitch, font_.size() * line_pitch / kLinePitch);
    cairo_set_font_matrix(cr_, &m);
}

void PdfCanvas::begin_page(double width, double height) {
    cairo_pdf_surface_set_size(surface_, width, height);
    cairo_set_source_rgb(cr_, 0, 0, 0);
}

void PdfCanvas::add_glyph(unsigned long index, double x, double baseline, const char* utf8,
                          int len) {
    glyphs_.push_back({index, x, baseline});
    // One cluster for each glyph, covering len bytes of utf8_. The three buffers must grow and be
    // cleared together, or the extracted text slips against the glyphs.
    clusters_.push_back({len, 1});
    utf8_.append(utf8, static_cast<size_t>(len));
}

void PdfCanvas::text(double x, double baseline, std::string_view cp437, double pitch,
                     double line_pitch) {
    set_pitch(pitch, line_pitch);
    for (size_t i = 0; i < cp437.size(); ++i) {
        const PrintFont::Glyph& g = font_.glyph(static_cast<uint8_t>(cp437[i]));
        // The place comes from the column, not from the glyph before, so a skipped blank leaves
        // its gap: column 3 starts at x + 21.6 at the normal pitch.
        if (!g.blank) add_glyph(g.index, x + pitch * static_cast<double>(i), baseline, g.utf8, g.utf8_len);
    }
}

void PdfCanvas::header_text(double x, double baseline, std::u32string_view text) {
    // set_pitch returns early when the pitch is unchanged, so black text still waiting has to be
    // flushed here, or it would turn grey.
    flush_glyphs();
    set_pitch(kColumnPitch);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U' ') continue;
        const std::string s = utf8(text[i]);
        add_glyph(font_.glyph_index(text[i]), x + kColumnPitch * static_cast<double>(i), baseline,
                  s.data(), static_cast<int>(s.size()));
    }
    cairo_set_source_rgb(cr_, kHeaderGrey, kHeaderGrey, kHeaderGrey);
    flush_glyphs();
    cairo_set_source_rgb(cr_, 0, 0, 0);
}

void PdfCanvas::rule(double x0, double x1, double y) {
    flush_glyphs();
    cairo_set_source_rgb(cr_, kHeaderGrey, kHeaderGrey, kHeaderGrey);
    cairo_set_line_width(cr_, 0.5);
    cairo_move_to(cr_, x0, y);
    cairo_line_to(cr_, x1, y);
    cairo_stroke(cr_);
    cairo_set_source_rgb(cr_, 0, 0, 0);
}

void PdfCanvas::flush_glyphs() {
    if (glyphs_.empty()) return;
    cairo_show_text_glyphs(cr_, utf8_.data(), static_cast<int>(utf8_.size()), glyphs_.data(),
                           static_cast<int>(glyphs_.size()), clusters_.data(),
                           static_cast<int>(clusters_.size()), cairo_text_cluster_flags_t{});
    glyphs_.clear();
    clusters_.clear();
    utf8_.clear();
}

void PdfCanvas::end_page() {
    // Glyphs still waiting would otherwise land on the next page.
    flush_glyphs();
    cairo_show_page(cr_);
    ++pages_;
    drain();
}

cairo_status_t PdfCanvas::write_out(void* self, const unsigned char* data, unsigned int length) {
    auto* c = static_cast<PdfCanvas*>(self);
    if (c->write_errno_) return CAIRO_STATUS_WRITE_ERROR;
    c->out_.insert(c->out_.end(), data, data + length);
    // Between page ends the buffer is also written once it reaches 1 MiB, which bounds what a
    // large page holds in memory. An error status returned here stops cairo's output.
    if (c->out_.size() >= (1u << 20) && !c->drain()) return CAIRO_STATUS_WRITE_ERROR;
    return CAIRO_STATUS_SUCCESS;
}

bool PdfCanvas::drain() {
    size_t done = 0;
    // A partial write continues from done and an interrupted one is repeated. A write of zero
    // bytes counts as an I/O error, so the loop cannot spin.
    while (done < out_.size() && !write_errno_) {
        ssize_t n = ::write(fd_, out_.data() + done, out_.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR)
            write_errno_ = errno;
        else if (n == 0)
            write_errno_ = EIO;
    }
    // Cleared after a failure as well: the unwritten rest is dropped.
    out_.clear();
    return !write_errno_;
}

bool PdfCanvas::finish(std::string* error) {
    // A second call skips the closing and only reports the result again. cr_ is set to null so
    // that the destructor does not destroy it twice.
    if (!finished_) {
        flush_glyphs();
        cairo_destroy(cr_);
        cr_ = nullptr;
        // Finishing makes cairo emit the end of the PDF through write_out, so the last drain has
        // to come after it.
        cairo_surface_finish(surface_);
        finished_ = true;
    }
    const cairo_status_t status = cairo_surface_status(surface_);
    drain();
    // Checked before cairo's status, because the system's error says more than cairo's general
    // write error.
    if (write_errno_) {
        *error = std::strerror(write_errno_);
        return false;
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        *error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace qvx::print
