/*
 * Turns the picture list of the art code into plain image files, packed sheet pages with a JSON
 * atlas, and side texts. bakePictures first assigns each picture to a sheet or to none, draws them
 * all into frames, writes the plain ones and then packs each sheet from the same frames. The
 * vectors sheet, frames and fileErrors share the index of the picture list, so that list must not
 * change during the bake. Errors of the parallel loops wait in slots and reach the report
 * afterwards.
 */
#include "tools/baker/Bake.h"

#include "assets/art/Art.h"
#include "assets/art/Sheets.h"
#include "tools/baker/ImageFiles.h"
#include "tools/baker/Parallel.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace baker {

namespace fs = std::filesystem;

int jobCount(const BakeOptions& opt) {
    if (opt.jobs > 0) return opt.jobs;
    // The library may return 0 when it cannot tell the number of cores; two jobs are used then.
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 2 : static_cast<int>(n);
}

namespace {

// Index of the sheet whose folder holds `name`, or -1 for a plain file.
int sheetOf(const std::string& name) {
    int index = 0;
    for (const art::SheetDesc& s : art::kSheets) {
        for (const char* folder : s.folders) {
            // rfind with position 0 matches at the start of the name only, so this is a prefix
            // test. Null folder entries are skipped, and the first sheet in table order that
            // matches wins.
            if (folder && name.rfind(folder, 0) == 0) return index;
        }
        ++index;
    }
    return -1;
}

// Draws one picture at the given scale and records where the kept pixels sat in the full picture,
// so that a trimmed frame can still be placed as if it had its clear borders.
Frame makeFrame(const PictureDesc& desc, double scale, bool trim) {
    Canvas canvas(desc.width, desc.height, scale);
    desc.draw(canvas);
    Image full = toImage(canvas.surface());
    Frame f;
    f.name = desc.name;
    f.sourceW = full.width;
    f.sourceH = full.height;
    PixelRect keep{0, 0, full.width, full.height};
    if (trim) {
        keep = opaqueBounds(full);
        if (keep.w == 0) {
            // A fully clear picture (the transparent piece): keep a 2 x 2 middle.
            keep = {full.width / 2 - 1, full.height / 2 - 1, 2, 2};
        }
    }
    // The full image may be moved from here because its size was already copied into the frame.
    f.pixels = (keep.w == full.width && keep.h == full.height) ? std::move(full) : crop(full, keep);
    // Offset from the centre of the source to the centre of the kept part, x to the right and y
    // upwards. With a 100 x 100 source and a kept part of 60 x 60 at (10, 10), the centre is at
    // 40, which gives x = 40 - 50 = -10 and y = 50 - 40 = 10.
    f.offsetX = (keep.x + keep.w / 2.0) - f.sourceW / 2.0;
    f.offsetY = f.sourceH / 2.0 - (keep.y + keep.h / 2.0);
    f.scale = scale;
    return f;
}

bool writeText(const std::string& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

void bakePictures(const BakeOptions& opt, const std::string& out, BakeReport& report,
                  DrawnFrames* drawn) {
    ArtBook book;
    art::addAll(book);
    const std::vector<PictureDesc>& pics = book.pictures();

    std::set<std::string> seen;
    for (const PictureDesc& p : pics) {
        // A repeated name is reported, yet both entries stay in the list and are drawn.
        if (!seen.insert(p.name).second) report.error("picture drawn twice: " + p.name);
    }

    const int sheetCount = static_cast<int>(std::size(art::kSheets));
    std::vector<int> sheet(pics.size());
    for (size_t i = 0; i < pics.size(); ++i) sheet[i] = sheetOf(pics[i].name);

    std::vector<Frame> frames(pics.size());
    // Each call writes just the frame at its own index, so the calls need no lock among
    // themselves.
    parallelFor(static_cast<int>(pics.size()), jobCount(opt), [&](int i) {
        const PictureDesc& p = pics[static_cast<size_t>(i)];
        const int s = sheet[static_cast<size_t>(i)];
        // The picture's own scale comes first, then that of its sheet, then 1. Plain files are not
        // trimmed, as an image file alone has no place for the offset.
        const double scale = p.scale > 0 ? p.scale : (s >= 0 ? art::kSheets[s].scale : 1.0);
        frames[static_cast<size_t>(i)] = makeFrame(p, scale, s >= 0 && p.trim);
    });

    // Plain files are written untrimmed at their own size.
    std::vector<std::string> fileErrors(pics.size());
    int files = 0;
    for (size_t i = 0; i < pics.size(); ++i) {
        if (sheet[i] >= 0) continue;
        ++files;
    }
    parallelFor(static_cast<int>(pics.size()), jobCount(opt), [&](int i) {
        if (sheet[static_cast<size_t>(i)] >= 0) return;
        const PictureDesc& p = pics[static_cast<size_t>(i)];
        // The message goes to the picture's own slot, since report.error appends to one shared
        // vector and must not be called from several jobs at once.
        writeImage(frames[static_cast<size_t>(i)].pixels, out + "/" + p.name,
                   &fileErrors[static_cast<size_t>(i)]);
    });
    for (const std::string& e : fileErrors) {
        if (!e.empty()) report.error(e);
    }

    std::vector<std::string> sheetErrors(static_cast<size_t>(sheetCount));
    std::vector<int> pageCounts(static_cast<size_t>(sheetCount), 0);
    parallelFor(sheetCount, jobCount(opt), [&](int s) {
        std::vector<Frame> mine;
        for (size_t i = 0; i < pics.size(); ++i) {
            // Copied, not moved: the originals are still needed for the drawn list at the end.
            if (sheet[i] == s) mine.push_back(frames[i]);
        }
        const art::SheetDesc& desc = art::kSheets[s];
        if (mine.empty()) {
            // Nothing drawn for it yet: the manifest check names what is missing.
            std::fprintf(stderr, "sweetfall-baker: sheet has no pictures yet: %s\n", desc.plist);
            return;
        }
        PackedSheet packed;
        std::string err;
        if (!packSheet(mine, desc.maxPageSide, &packed, &err)) {
            sheetErrors[static_cast<size_t>(s)] = std::string(desc.plist) + ": " + err;
            return;
        }
        const std::string plist = desc.plist;
        const std::string stem = fs::path(plist).stem().string();
        const std::string dir = out + "/" + fs::path(plist).parent_path().string();
        // Pages are named after the sheet file with their index: a sheet x.plist with two pages
        // gives x_0.png and x_1.png in the same folder.
        for (size_t pg = 0; pg < packed.pages.size(); ++pg) {
            if (!writeImage(packed.pages[pg], dir + "/" + stem + "_" + std::to_string(pg) + ".png",
                            &err)) {
                sheetErrors[static_cast<size_t>(s)] = err;
            }
        }
        if (!writeText(out + "/" + plist, atlasJson(mine, packed, stem, desc.scale))) {
            sheetErrors[static_cast<size_t>(s)] = "cannot write " + plist;
        }
        pageCounts[static_cast<size_t>(s)] = static_cast<int>(packed.pages.size());
    });
    for (const std::string& e : sheetErrors) {
        if (!e.empty()) report.error(e);
    }
    for (const auto& [name, text] : book.texts()) {
        if (!writeText(out + "/" + name, text)) report.error("cannot write " + name);
    }
    int pages = 0;
    for (int n : pageCounts) pages += n;
    report.counts["sheets"] = sheetCount;
    report.counts["sheet pages"] = pages;
    // Pictures on no sheet were counted in files, so the remainder are sheet frames.
    report.counts["frames"] = static_cast<int>(pics.size()) - files;
    report.counts["picture files"] = files;
    if (drawn) {
        for (size_t i = 0; i < pics.size(); ++i) {
            // Plain files too: the mock screen draws the game background.
            drawn->frames.push_back(std::move(frames[i]));
        }
    }
}

}  // namespace baker
