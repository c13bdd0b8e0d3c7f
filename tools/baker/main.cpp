// sweetfall-baker: writes the finished asset tree (pictures, sprite sheets,
// bitmap fonts, sounds, particle files) from the sources in assets/.
//
//   sweetfall-baker --out DIR --assets DIR --font FILE.ttf [--font-license FILE]
//                   [--stamp FILE] [--jobs N] [--only pictures,fonts,sounds]
//                   [--contact-sheet OUT.png [--grey]] [--pieces-picture OUT.png]
//                   [--mock-screen OUT.png]
//
// The tree is built in DIR.baking and then replaces DIR, so a failed bake
// never leaves a half-written tree behind. Exit 1 with one line per problem.
#include "tools/baker/Bake.h"
#include "tools/baker/TextPath.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using baker::BakeOptions;

void usage() {
    std::fprintf(stderr,
                 "usage: sweetfall-baker --out DIR --assets DIR --font FILE.ttf "
                 "[--font-license FILE] [--stamp FILE] [--jobs N] "
                 "[--only pictures,fonts,sounds] [--contact-sheet OUT.png [--grey]] "
                 "[--pieces-picture OUT.png] [--mock-screen OUT.png]\n");
}

// Fills opt from the arguments, printing the reason before it returns false. A repeated option
// overwrites its earlier value.
bool parse(int argc, char** argv, BakeOptions& opt) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument whatever it looks like and moves i past it, so the loop does not
        // read the value as an option.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "sweetfall-baker: %s needs a value\n", a.c_str());
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--out") {
            if (!value(opt.outDir)) return false;
        } else if (a == "--assets") {
            if (!value(opt.assetsDir)) return false;
        } else if (a == "--font") {
            if (!value(opt.fontFile)) return false;
        } else if (a == "--font-license") {
            if (!value(opt.fontLicense)) return false;
        } else if (a == "--stamp") {
            if (!value(opt.stampFile)) return false;
        } else if (a == "--contact-sheet") {
            if (!value(opt.contactSheet)) return false;
        } else if (a == "--pieces-picture") {
            if (!value(opt.piecesPicture)) return false;
        } else if (a == "--mock-screen") {
            if (!value(opt.mockScreen)) return false;
        } else if (a == "--grey") {
            opt.grey = true;
        } else if (a == "--jobs") {
            if (!value(v)) return false;
            // atoi gives 0 for text that does not start with a number, so "abc" is turned down by
            // the same check as "0".
            opt.jobs = std::atoi(v.c_str());
            if (opt.jobs < 1) {
                std::fprintf(stderr, "sweetfall-baker: --jobs needs a positive number\n");
                return false;
            }
        } else if (a == "--only") {
            if (!value(v)) return false;
            // All three switches are set anew from the list: "pictures,fonts" turns sounds off.
            // The names are found by substring, so the separator does not matter.
            opt.pictures = v.find("pictures") != std::string::npos;
            opt.fonts = v.find("fonts") != std::string::npos;
            opt.sounds = v.find("sounds") != std::string::npos;
        } else {
            std::fprintf(stderr, "sweetfall-baker: unknown option %s\n", a.c_str());
            return false;
        }
    }
    if (opt.outDir.empty() || opt.assetsDir.empty() || opt.fontFile.empty()) {
        usage();
        return false;
    }
    return true;
}

// Runs the step at once on this thread and returns its wall time in seconds. The steady clock
// keeps clock adjustments out of the figure, and calls may nest, as the total around the single
// steps does.
double timed(const std::function<void()>& step) {
    const auto t0 = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Sums the regular files at every depth. A folder that cannot be opened yields an empty walk and
// so 0, instead of an exception.
uintmax_t treeBytes(const fs::path& dir) {
    uintmax_t total = 0;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
        if (e.is_regular_file(ec)) total += e.file_size(ec);
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    BakeOptions opt;
    if (!parse(argc, argv, opt)) return 1;
    if (!fs::is_directory(opt.assetsDir)) {
        std::fprintf(stderr, "sweetfall-baker: no assets folder at %s\n", opt.assetsDir.c_str());
        return 1;
    }
    if (!fs::is_regular_file(opt.fontFile)) {
        std::fprintf(stderr, "sweetfall-baker: font file missing: %s (package fonts-comfortaa)\n",
                     opt.fontFile.c_str());
        return 1;
    }
    std::string fontError;
    // Has to precede the baking steps, since drawing code fetches the shared font without checking
    // that one is loaded.
    if (!baker::UiFont::load(opt.fontFile, &fontError)) {
        std::fprintf(stderr, "sweetfall-baker: %s\n", fontError.c_str());
        return 1;
    }
    // Only a full bake goes through the side folder: "out/tree" is built in "out/tree.baking". A
    // partial one writes straight into the output folder, so what the other groups left there is
    // not thrown away by the swap at the end.
    const bool everything = opt.pictures && opt.fonts && opt.sounds;
    const std::string work = everything ? opt.outDir + ".baking" : opt.outDir;
    std::error_code ec;
    // Clears what an earlier failed bake may have left, so stale files do not end up in the new
    // tree.
    if (everything) fs::remove_all(work, ec);
    fs::create_directories(work, ec);

    baker::BakeReport report;
    // Handed to the picture step and read afterwards by the sheet, pieces and mock-screen writers,
    // so it must outlive the timed block.
    baker::DrawnFrames drawn;
    const double total = timed([&] {
        if (opt.pictures)
            report.seconds["pictures"] = timed([&] { bakePictures(opt, work, report, &drawn); });
        if (opt.fonts) report.seconds["fonts"] = timed([&] { bakeFonts(opt, work, report); });
        if (opt.sounds) report.seconds["sounds"] = timed([&] { bakeSounds(opt, work, report); });
        // Runs whichever groups were chosen.
        report.seconds["copies"] = timed([&] { copyAuthored(opt, work, report); });
        // Comes after all the steps that write, and only for a full bake, as a partial one makes
        // just some of the groups.
        if (everything) checkManifest(opt, work, report);
    });

    std::string err;
    // An empty path skips the picture. A failure here joins the report instead of ending the run,
    // so the remaining pictures are still tried and all problems are printed together.
    if (!opt.contactSheet.empty() &&
        !baker::writeContactSheet(drawn, opt.contactSheet, opt.grey, &err)) {
        report.error(err);
    }
    if (!opt.piecesPicture.empty() && !baker::writePiecesPicture(drawn, opt.piecesPicture, &err)) {
        report.error(err);
    }
    if (!opt.mockScreen.empty() && !baker::writeMockScreen(drawn, opt.mockScreen, &err)) {
        report.error(err);
    }

    for (const auto& [what, n] : report.counts)
        std::fprintf(stderr, "  %-16s %d\n", what.c_str(), n);
    for (const auto& [what, s] : report.seconds)
        std::fprintf(stderr, "  %-16s %.2f s\n", (what + " time").c_str(), s);
    // Measured on the work folder, before it is moved; 1048576 bytes count as one MB.
    std::fprintf(stderr, "  tree             %.2f MB in %.2f s\n", treeBytes(work) / 1048576.0,
                 total);
    // Leaves before the swap: after a full bake with errors the previous output folder is
    // untouched and the work folder stays until the next full bake clears it.
    if (!report.errors.empty()) {
        for (const std::string& e : report.errors)
            std::fprintf(stderr, "sweetfall-baker: %s\n", e.c_str());
        return 1;
    }
    if (everything) {
        // A folder cannot be renamed onto one that has files in it, so the old tree goes first.
        // The rename then resets ec, so the check below sees the rename's result alone.
        fs::remove_all(opt.outDir, ec);
        fs::rename(work, opt.outDir, ec);
        if (ec) {
            std::fprintf(stderr, "sweetfall-baker: cannot move %s to %s: %s\n", work.c_str(),
                         opt.outDir.c_str(), ec.message().c_str());
            return 1;
        }
    }
    // Written last, so a run that ended with an error does not touch the stamp.
    if (!opt.stampFile.empty()) {
        std::ofstream stamp(opt.stampFile);
        stamp << "baked\n";
    }
    return 0;
}
