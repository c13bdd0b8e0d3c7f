#pragma once

#include "tools/baker/SheetPacker.h"

#include <map>
#include <string>
#include <vector>

namespace baker {

// What the command line asks for (see main.cpp for the options).
struct BakeOptions {
    std::string outDir;         // the finished tree; replaced as a whole
    std::string assetsDir;      // assets/ of the source tree
    std::string fontFile;       // the TTF the bitmap fonts are drawn from
    std::string fontLicense;    // its licence, shipped beside it
    std::string stampFile;      // touched after a good bake (the build's output)
    std::string contactSheet;   // optional: every frame with its name
    std::string piecesPicture;  // optional: the six colours and their specials
    std::string mockScreen;     // optional: a game screen put together from the frames
    bool grey = false;          // the contact sheet without colour
    bool pictures = true;
    bool fonts = true;
    bool sounds = true;
    int jobs = 0;  // 0: one per core
};

// Counts and problems of one bake, printed at the end.
struct BakeReport {
    std::vector<std::string> errors;
    std::map<std::string, int> counts;
    std::map<std::string, double> seconds;

    void error(std::string what) { errors.push_back(std::move(what)); }
};

// Every drawn frame, kept for the contact sheet.
struct DrawnFrames {
    std::vector<Frame> frames;
};

void bakePictures(const BakeOptions& opt, const std::string& out, BakeReport& report,
                  DrawnFrames* drawn);
void bakeFonts(const BakeOptions& opt, const std::string& out, BakeReport& report);
void bakeSounds(const BakeOptions& opt, const std::string& out, BakeReport& report);
// Particle files and authored files copied as they are (assets/particles, assets/files).
void copyAuthored(const BakeOptions& opt, const std::string& out, BakeReport& report);
// Every name of assets/manifest.txt must be a file of the tree or a frame of a sheet.
void checkManifest(const BakeOptions& opt, const std::string& out, BakeReport& report);

bool writeContactSheet(const DrawnFrames& drawn, const std::string& path, bool grey,
                       std::string* error);
bool writePiecesPicture(const DrawnFrames& drawn, const std::string& path, std::string* error);
bool writeMockScreen(const DrawnFrames& drawn, const std::string& path, std::string* error);

int jobCount(const BakeOptions& opt);

}  // namespace baker
