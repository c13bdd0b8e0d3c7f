/*
 * Copies authored files into the output tree and compares that tree with a list of names.
 * checkManifest reads the sheet descriptions back from disk, so it has to run after the pictures
 * and the authored files are written. Problems are added to the shared report, and the work goes
 * on unless the manifest itself cannot be read.
 */
#include "tools/baker/Bake.h"

#include "assets/art/Sheets.h"
#include "tools/baker/Manifest.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace baker {

namespace fs = std::filesystem;

namespace {

bool readText(const fs::path& p, std::string* text) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    *text = ss.str();
    return true;
}

void copyTree(const fs::path& from, const fs::path& to, BakeReport& report, const char* what) {
    std::error_code ec;
    // A missing source folder is no error: nothing is copied and no count is entered.
    if (!fs::is_directory(from)) return;
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(from, ec)) {
        if (!e.is_regular_file()) continue;
        // The path below the source folder is kept, so a/b.json under from lands at a/b.json under
        // to, with its parent folders made first.
        const fs::path rel = fs::relative(e.path(), from);
        const fs::path dest = to / rel;
        fs::create_directories(dest.parent_path(), ec);
        fs::copy_file(e.path(), dest, fs::copy_options::overwrite_existing, ec);
        if (ec) report.error("cannot copy " + e.path().string() + ": " + ec.message());
        ++n;
    }
    report.counts[what] += n;
}

}  // namespace

void copyAuthored(const BakeOptions& opt, const std::string& out, BakeReport& report) {
    const fs::path assets(opt.assetsDir);
    // Particle files are authored as text; each must parse before it ships.
    std::error_code ec;
    if (fs::is_directory(assets / "particles")) {
        for (const auto& e : fs::recursive_directory_iterator(assets / "particles", ec)) {
            if (!e.is_regular_file() || e.path().extension() != ".plist") continue;
            std::string text;
            rapidjson::Document doc;
            // The order matters: the file is read first, then parsed, and only a document that
            // parsed is asked for its type. A failure is reported and the loop moves on to the
            // next file.
            if (!readText(e.path(), &text) || doc.Parse(text.c_str()).HasParseError() ||
                !doc.IsObject()) {
                report.error("particle file is not a JSON object: " + e.path().string());
            }
        }
    }
    copyTree(assets / "particles", fs::path(out) / "effect/particle", report, "particle files");
    // Authored content of other kinds (layouts, levels) keeps its relative path.
    copyTree(assets / "files", fs::path(out), report, "authored files");
    if (!opt.fontLicense.empty() && fs::is_regular_file(opt.fontLicense)) {
        fs::create_directories(fs::path(out) / "Font", ec);
        fs::copy_file(opt.fontLicense, fs::path(out) / "Font/LICENSE-font.txt",
                      fs::copy_options::overwrite_existing, ec);
    }
}

void checkManifest(const BakeOptions& opt, const std::string& out, BakeReport& report) {
    std::vector<std::string> names;
    const std::string manifest = opt.assetsDir + "/manifest.txt";
    if (!readManifest(manifest, &names)) {
        report.error("cannot read " + manifest);
        return;
    }
    std::set<std::string> frames;
    for (const art::SheetDesc& s : art::kSheets) {
        std::string text;
        rapidjson::Document doc;
        // With the sheet file absent its frames stay out of the set, so the manifest names that
        // need them are reported one by one below.
        if (!readText(fs::path(out) / s.plist, &text)) continue;  // no pictures yet
        if (doc.Parse(text.c_str()).HasParseError() || !doc.IsObject() ||
            !doc.HasMember("frames") || !doc["frames"].IsObject()) {
            report.error(std::string("sheet unreadable: ") + s.plist);
            continue;
        }
        for (auto it = doc["frames"].MemberBegin(); it != doc["frames"].MemberEnd(); ++it) {
            frames.insert(it->name.GetString());
        }
    }
    for (const std::string& n : names) {
        // A name counts as baked if it is a frame of a sheet or a file at that relative path in
        // the output tree.
        if (frames.count(n) || fs::is_regular_file(fs::path(out) / n)) continue;
        report.error("manifest name not baked: " + n);
    }
    report.counts["manifest names"] = static_cast<int>(names.size());
}

}  // namespace baker
