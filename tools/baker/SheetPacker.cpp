#include "tools/baker/SheetPacker.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <stb_rect_pack.h>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace baker {

namespace {

struct PageSize {
    int w, h;
};

int roundUp(int v, int step) {
    return (v + step - 1) / step * step;
}

// Tries to pack `items` into one page; returns which were packed and where.
bool tryPack(const std::vector<Frame>& frames, const std::vector<int>& items, PageSize size,
             std::vector<stbrp_rect>* rects) {
    stbrp_context ctx;
    std::vector<stbrp_node> nodes(static_cast<size_t>(size.w));
    stbrp_init_target(&ctx, size.w, size.h, nodes.data(), static_cast<int>(nodes.size()));
    stbrp_setup_heuristic(&ctx, STBRP_HEURISTIC_Skyline_BF_sortHeight);
    rects->assign(items.size(), stbrp_rect{});
    for (size_t i = 0; i < items.size(); ++i) {
        const Image& px = frames[static_cast<size_t>(items[i])].pixels;
        (*rects)[i].id = items[i];
        (*rects)[i].w = px.width + 2 * kPadding;
        (*rects)[i].h = px.height + 2 * kPadding;
    }
    return stbrp_pack_rects(&ctx, rects->data(), static_cast<int>(rects->size())) == 1;
}

// The page that packed rectangles need: to their right and bottom edges,
// rounded up to kPageStep.
PageSize usedArea(const std::vector<stbrp_rect>& rects) {
    PageSize size{0, 0};
    for (const stbrp_rect& r : rects) {
        size.w = std::max(size.w, roundUp(r.x + r.w, kPageStep));
        size.h = std::max(size.h, roundUp(r.y + r.h, kPageStep));
    }
    return size;
}

// The smallest page (by area, then by its longer side) that holds all of
// `items`: every width in steps of kPageStep is packed into a strip a full
// page high, and the strip is cut to its frames. False when they do not fit
// one page.
bool packSmallest(const std::vector<Frame>& frames, const std::vector<int>& items, int maxSide,
                  PageSize* size, std::vector<stbrp_rect>* rects) {
    int widest = 1, tallest = 1;
    for (int i : items) {
        const Image& px = frames[static_cast<size_t>(i)].pixels;
        widest = std::max(widest, px.width + 2 * kPadding);
        tallest = std::max(tallest, px.height + 2 * kPadding);
    }
    const int minH = roundUp(tallest, kPageStep);
    long bestArea = 0;
    std::vector<stbrp_rect> trial;
    for (int w = roundUp(widest, kPageStep); w <= maxSide; w += kPageStep) {
        if (!tryPack(frames, items, {w, maxSide}, &trial)) continue;
        const PageSize cut = usedArea(trial);
        const long area = static_cast<long>(cut.w) * cut.h;
        if (bestArea == 0 || area < bestArea ||
            (area == bestArea && std::max(cut.w, cut.h) < std::max(size->w, size->h))) {
            bestArea = area;
            *size = cut;
            *rects = trial;
        }
        // One row as high as the tallest frame: a wider strip packs no lower.
        if (cut.h == minH) break;
    }
    return bestArea > 0;
}

// Copies a frame into the page with its edge pixels repeated one pixel out.
void blit(Image& page, const Image& src, int x, int y) {
    for (int row = -1; row <= src.height; ++row) {
        const int sy = std::clamp(row, 0, src.height - 1);
        const int py = y + row;
        if (py < 0 || py >= page.height) continue;
        for (int col = -1; col <= src.width; ++col) {
            const int sx = std::clamp(col, 0, src.width - 1);
            const int px = x + col;
            if (px < 0 || px >= page.width) continue;
            std::memcpy(page.at(px, py), src.at(sx, sy), 4);
        }
    }
}

}  // namespace

bool packSheet(const std::vector<Frame>& frames, int maxSide, PackedSheet* out,
               std::string* error) {
    out->pages.clear();
    out->placements.clear();
    for (const Frame& f : frames) {
        if (f.pixels.width + 2 * kPadding > maxSide || f.pixels.height + 2 * kPadding > maxSide) {
            if (error) *error = f.name + " is larger than a page";
            return false;
        }
    }
    std::vector<int> remaining(frames.size());
    std::iota(remaining.begin(), remaining.end(), 0);
    std::vector<stbrp_rect> rects;
    while (!remaining.empty()) {
        PageSize size{maxSide, maxSide};
        if (!packSmallest(frames, remaining, maxSide, &size, &rects)) {
            // More than a page: a full page takes what fits, then is cut to
            // those frames; the others go on to the next page.
            tryPack(frames, remaining, size, &rects);
            std::vector<int> fitted;
            std::vector<stbrp_rect> full;
            for (const stbrp_rect& r : rects) {
                if (!r.was_packed) continue;
                fitted.push_back(r.id);
                full.push_back(r);
            }
            if (fitted.empty()) {
                if (error) *error = "packing made no progress";
                return false;
            }
            if (!packSmallest(frames, fitted, maxSide, &size, &rects)) {
                // Packed on their own they may land otherwise; then the full
                // page's places stand, cut below and right of its frames.
                rects = std::move(full);
                size = usedArea(rects);
            }
        }
        Image page;
        page.width = size.w;
        page.height = size.h;
        page.rgba.assign(static_cast<size_t>(size.w) * size.h * 4, 0);
        const int pageIndex = static_cast<int>(out->pages.size());
        std::vector<bool> placed(frames.size(), false);
        for (const stbrp_rect& r : rects) {
            const Frame& f = frames[static_cast<size_t>(r.id)];
            blit(page, f.pixels, r.x + kPadding, r.y + kPadding);
            out->placements.push_back({r.id, pageIndex, r.x + kPadding, r.y + kPadding});
            placed[static_cast<size_t>(r.id)] = true;
        }
        out->pages.push_back(std::move(page));
        remaining.erase(std::remove_if(remaining.begin(), remaining.end(),
                                       [&](int i) { return placed[static_cast<size_t>(i)]; }),
                        remaining.end());
    }
    std::sort(out->placements.begin(), out->placements.end(),
              [](const Placement& a, const Placement& b) { return a.frame < b.frame; });
    return true;
}

std::string atlasJson(const std::vector<Frame>& frames, const PackedSheet& sheet,
                      const std::string& pageBase, double scale) {
    rapidjson::StringBuffer buf;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buf);
    w.SetIndent(' ', 2);
    w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    w.StartObject();
    w.Key("format");
    w.String("sweetfall-atlas");
    w.Key("version");
    w.Int(1);
    w.Key("pages");
    w.StartArray();
    for (size_t i = 0; i < sheet.pages.size(); ++i) {
        w.StartObject();
        w.Key("image");
        w.String((pageBase + "_" + std::to_string(i) + ".png").c_str());
        w.Key("width");
        w.Int(sheet.pages[i].width);
        w.Key("height");
        w.Int(sheet.pages[i].height);
        w.Key("scale");
        if (scale == static_cast<int>(scale))
            w.Int(static_cast<int>(scale));
        else
            w.Double(scale);
        w.EndObject();
    }
    w.EndArray();
    w.Key("frames");
    w.StartObject();
    for (const Placement& p : sheet.placements) {
        const Frame& f = frames[static_cast<size_t>(p.frame)];
        w.Key(f.name.c_str());
        w.StartObject();
        w.Key("page");
        w.Int(p.page);
        w.Key("x");
        w.Int(p.x);
        w.Key("y");
        w.Int(p.y);
        w.Key("w");
        w.Int(f.pixels.width);
        w.Key("h");
        w.Int(f.pixels.height);
        w.Key("rotated");
        w.Bool(false);
        w.Key("offsetX");
        w.Double(f.offsetX);
        w.Key("offsetY");
        w.Double(f.offsetY);
        w.Key("sourceW");
        w.Int(f.sourceW);
        w.Key("sourceH");
        w.Int(f.sourceH);
        w.EndObject();
    }
    w.EndObject();
    w.EndObject();
    return std::string(buf.GetString(), buf.GetSize()) + "\n";
}

}  // namespace baker
