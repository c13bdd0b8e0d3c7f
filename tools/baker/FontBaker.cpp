// Bitmap fonts: every printable ASCII glyph of the UI font, outlined and
// shaded, packed into one page and described in the text ".fnt" format.
#include "tools/baker/Bake.h"

#include "assets/art/Fonts.h"
#include "tools/baker/ImageFiles.h"
#include "tools/baker/Parallel.h"
#include "tools/baker/TextPath.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace baker {

namespace fs = std::filesystem;

namespace {

// A drawn character with its text metrics in whole pixels. The offsets run from the pen position
// and the top of the line box to the trimmed picture's corner; xadvance is how far the pen then
// moves.
struct Glyph {
    int codepoint = 0;
    Frame frame;  // pixels of the drawn glyph, trimmed
    int xoffset = 0, yoffset = 0, xadvance = 0;
};

// Draws one glyph with its outline and shadow; the picture's origin is at
// (left, top) of the line box, so offsets fall out of the trim.
Glyph drawGlyph(const art::FontStyle& st, int cp) {
    const UiFont& font = UiFont::get();
    const double size = st.size;
    // Room on every side for the outline and the lowered shadow, plus 4 pixels for the blur, so
    // that the canvas edge does not cut them.
    const double margin = st.outline + st.shadowY + 4;
    const double adv = font.advance(cp, size);
    const double lineH = font.ascent(size) + font.descent(size) + 2 * st.outline;
    // The baseline's distance from the top of the line box, which starts one outline width above
    // the font's ascent.
    const double base = font.ascent(size) + st.outline;
    // A generous canvas: glyphs may overhang their advance on either side.
    const double w = adv + 2 * margin + size * 0.5, h = lineH + 2 * margin;
    // Takes half of the extra width as space left of the pen; the other quarter of the size stays
    // on the right.
    const double penX = margin + size * 0.25;
    Canvas c(w, h, 1.0);
    cairo_t* cr = c.cr();
    Glyph g;
    g.codepoint = cp;
    g.xadvance = static_cast<int>(std::lround(adv + st.outline * st.spacing));
    // Only adds the outline to a context. It is called afresh before each step because a plain
    // stroke, fill or clip consumes the current path.
    auto glyph = [&](cairo_t* ctx) { font.glyphPath(ctx, cp, penX, margin + base, size); };
    if (cp != ' ') {
        // Shadow of the outlined glyph, then the outline, then the face.
        c.shadow(
            [&](cairo_t* ctx) {
                glyph(ctx);
                // A stroke is centred on the path, so half its width falls outside the letter;
                // doubling it leaves the full outline visible.
                cairo_set_line_width(ctx, 2 * st.outline);
                cairo_set_line_join(ctx, CAIRO_LINE_JOIN_ROUND);
                // Stroking here widens the shape by the outline, and the path is kept for the
                // caller.
                cairo_stroke_preserve(ctx);
            },
            0, st.shadowY, 1.5, st.shadow);
        glyph(cr);
        setSource(cr, st.outlineColour);
        cairo_set_line_width(cr, 2 * st.outline);
        cairo_stroke(cr);
        // The face goes over the stroke and hides its inner half, so the letter keeps its own
        // thickness.
        glyph(cr);
        // The gradient runs from 0.72 of the ascent above the baseline down to the baseline. With
        // an ascent of 50 it starts 36 pixels up.
        const double top = margin + base - font.ascent(size) * 0.72;
        const double bottom = margin + base;
        fillWith(cr, linear(0, top, 0, bottom, {st.top, st.middle, st.bottom}));
        // A thin shine along the upper part of each stroke.
        cairo_save(cr);
        glyph(cr);
        cairo_clip(cr);
        // The clip confines this band to the letter. It ends 35% of the way down the gradient's
        // span.
        cairo_rectangle(cr, 0, 0, w, top + (bottom - top) * 0.35);
        setSource(cr, Rgba{1, 1, 1, st.shine});
        cairo_fill(cr);
        cairo_restore(cr);
    }
    Image full = toImage(c.surface());
    PixelRect keep = opaqueBounds(full);
    // A space leaves nothing opaque. A 1 x 1 rectangle at the pen still gives the packer something
    // to place and keeps the offsets near zero.
    if (keep.w == 0) keep = {static_cast<int>(penX), static_cast<int>(margin), 1, 1};
    g.frame.name = std::to_string(cp);
    if (cp == ' ') {
        g.frame.pixels.width = g.frame.pixels.height = 1;
        g.frame.pixels.rgba.assign(4, 0);
    } else {
        g.frame.pixels = crop(full, keep);
    }
    g.frame.sourceW = keep.w;
    g.frame.sourceH = keep.h;
    // Negative when ink reaches left of the pen: a picture starting at 17 with the pen at 20 gives
    // -3.
    g.xoffset = static_cast<int>(std::lround(keep.x - penX));
    g.yoffset = static_cast<int>(std::lround(keep.y - margin));
    return g;
}

// Describes a packed font as text. It reads only page 0, so the caller must have checked that
// there is exactly one, and the glyphs must be in the order of the packed frames.
std::string fntText(const art::FontStyle& st, const std::vector<Glyph>& glyphs,
                    const PackedSheet& packed, const std::string& pageFile) {
    const UiFont& font = UiFont::get();
    const int lineH = static_cast<int>(
        std::lround(font.ascent(st.size) + font.descent(st.size) + 2 * st.outline));
    const int base = static_cast<int>(std::lround(font.ascent(st.size) + st.outline));
    std::ostringstream o;
    o << "info face=\"" << st.face << "\" size=" << static_cast<int>(st.size)
      << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0"
         " spacing=2,2 outline="
      << static_cast<int>(st.outline) << "\n";
    o << "common lineHeight=" << lineH << " base=" << base << " scaleW=" << packed.pages[0].width
      << " scaleH=" << packed.pages[0].height << " pages=1 packed=0\n";
    o << "page id=0 file=\"" << pageFile << "\"\n";
    o << "chars count=" << glyphs.size() << "\n";
    for (const Placement& p : packed.placements) {
        // Placements may come in another order than the glyphs; p.frame leads back to the right
        // one.
        const Glyph& g = glyphs[static_cast<size_t>(p.frame)];
        // The space was packed as a 1 x 1 picture but is listed with no size, so it only advances
        // the pen.
        const bool blank = g.codepoint == ' ';
        o << "char id=" << g.codepoint << " x=" << p.x << " y=" << p.y
          << " width=" << (blank ? 0 : g.frame.pixels.width)
          << " height=" << (blank ? 0 : g.frame.pixels.height) << " xoffset=" << g.xoffset
          << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    }
    // Gathered before printing because the count line comes ahead of the entries.
    std::vector<std::string> kerns;
    for (const Glyph& a : glyphs) {
        for (const Glyph& b : glyphs) {
            const int k =
                static_cast<int>(std::lround(font.kern(a.codepoint, b.codepoint, st.size)));
            // Kerning is rounded at this font's size, so a pair needing 0.4 pixels gets no entry.
            if (k != 0) {
                kerns.push_back("kerning first=" + std::to_string(a.codepoint) + " second=" +
                                std::to_string(b.codepoint) + " amount=" + std::to_string(k));
            }
        }
    }
    o << "kernings count=" << kerns.size() << "\n";
    for (const std::string& k : kerns) o << k << "\n";
    return o.str();
}

}  // namespace

// Bakes each font style in turn. A failure goes into the report and the loop moves on to the next
// style, so one run can show several problems.
void bakeFonts(const BakeOptions& opt, const std::string& out, BakeReport& report) {
    const UiFont& font = UiFont::get();
    for (int cp = art::kFirstGlyph; cp <= art::kLastGlyph; ++cp) {
        if (!font.hasGlyph(cp) && cp != ' ') {
            report.error("the UI font has no glyph for '" + std::string(1, static_cast<char>(cp)) +
                         "'");
        }
    }
    for (const art::FontStyle& st : art::kFonts) {
        std::vector<Glyph> glyphs(static_cast<size_t>(art::kLastGlyph - art::kFirstGlyph + 1));
        // The vector has its full size beforehand and each job writes its own slot, so the jobs
        // share no element and the character order is kept.
        parallelFor(static_cast<int>(glyphs.size()), jobCount(opt), [&](int i) {
            glyphs[static_cast<size_t>(i)] = drawGlyph(st, art::kFirstGlyph + i);
        });
        std::vector<Frame> frames;
        for (const Glyph& g : glyphs) frames.push_back(g.frame);
        PackedSheet packed;
        std::string err;
        // The description names a single page, so a set that spills onto a second one is refused
        // like a failed packing.
        if (!packSheet(frames, kMaxPage, &packed, &err) || packed.pages.size() != 1) {
            report.error(std::string(st.file) + ": glyphs do not fit one page " + err);
            continue;
        }
        const fs::path fnt = fs::path(out) / st.file;
        const std::string pageFile = fnt.stem().string() + ".png";
        // The picture is written first: writeImage creates the parent folder that the text file
        // then needs.
        if (!writeImage(packed.pages[0], (fnt.parent_path() / pageFile).string(), &err)) {
            report.error(err);
            continue;
        }
        std::ofstream o(fnt);
        o << fntText(st, glyphs, packed, pageFile);
        if (!o) report.error("cannot write " + fnt.string());
        report.counts["bitmap fonts"] += 1;
    }
    // Text widgets of the layouts draw with the same font file.
    std::error_code ec;
    fs::create_directories(fs::path(out) / "Font", ec);
    fs::copy_file(opt.fontFile, fs::path(out) / art::kTtfFile, fs::copy_options::overwrite_existing,
                  ec);
    if (ec) report.error("cannot copy the font file: " + ec.message());
}

}  // namespace baker
