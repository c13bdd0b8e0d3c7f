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

// Candidate page sizes, smallest area first; pages are never more than twice
// as wide as high.
std::vector<PageSize> pageLadder() {
    std::vector<PageSize> sizes;
    for (int w = 32; w <= kMaxPage; w *= 2) {
        sizes.push_back({w, w / 2 >= 32 ? w / 2 : w});
        sizes.push_back({w, w});
    }
    std::stable_sort(sizes.begin(), sizes.end(),
                     [](const PageSize& a, const PageSize& b) { return a.w * a.h < b.w * b.h; });
    return sizes;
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

bool packSheet(const std::vector<Frame>& frames, PackedSheet* out, std::string* error) {
    out->pages.clear();
    out->placements.clear();
    for (const Frame& f : frames) {
        if (f.pixels.width + 2 * kPadding > kMaxPage || f.pixels.height + 2 * kPadding > kMaxPage) {
            if (error) *error = f.name + " is larger than a page";
            return false;
        }
    }
    std::vector<int> remaining(frames.size());
    std::iota(remaining.begin(), remaining.end(), 0);
    const std::vector<PageSize> ladder = pageLadder();
    std::vector<stbrp_rect> rects;
    while (!remaining.empty()) {
        PageSize chosen = ladder.back();
        bool all = false;
        for (const PageSize& size : ladder) {
            if (tryPack(frames, remaining, size, &rects)) {
                chosen = size;
                all = true;
                break;
            }
        }
        if (!all) tryPack(frames, remaining, chosen, &rects);
        Image page;
        page.width = chosen.w;
        page.height = chosen.h;
        page.rgba.assign(static_cast<size_t>(chosen.w) * chosen.h * 4, 0);
        const int pageIndex = static_cast<int>(out->pages.size());
        std::vector<int> left;
        for (const stbrp_rect& r : rects) {
            if (!r.was_packed) {
                left.push_back(r.id);
                continue;
            }
            const Frame& f = frames[static_cast<size_t>(r.id)];
            blit(page, f.pixels, r.x + kPadding, r.y + kPadding);
            out->placements.push_back({r.id, pageIndex, r.x + kPadding, r.y + kPadding});
        }
        if (left.size() == remaining.size()) {
            if (error) *error = "packing made no progress";
            return false;
        }
        out->pages.push_back(std::move(page));
        std::sort(left.begin(), left.end());
        remaining = std::move(left);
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
