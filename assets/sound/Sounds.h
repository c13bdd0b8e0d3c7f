#pragma once

#include "tools/baker/Synth.h"

#include <functional>
#include <string>
#include <vector>

// Every sound of the game: where it goes, how it is made and how long it may
// be. Effects stay under 1.5 s; the four tunes loop and last 30-60 s.
namespace sound {

struct Recipe {
    std::string path;
    std::function<synth::Sound()> make;
    int kbps = 80;
    double minSeconds = 0.03;
    double maxSeconds = 1.4;
    bool tune = false;
};

std::vector<Recipe> effectRecipes();
std::vector<Recipe> tuneRecipes();

inline const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> all = [] {
        std::vector<Recipe> r = effectRecipes();
        for (Recipe& t : tuneRecipes()) r.push_back(std::move(t));
        return r;
    }();
    return all;
}

}  // namespace sound
