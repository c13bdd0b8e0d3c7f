#pragma once

// The asset-name list shared by the baker (which refuses to finish a tree that
// lacks a listed name) and the manifest test. A line is one name; "{1..6}"
// stands for each number of the range and "{a,b}" for each word; '#' starts a
// comment. Header-only so the test needs no baker library.

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

namespace baker {

// Expands every brace group of `pattern`, left to right.
inline std::vector<std::string> expandNames(const std::string& pattern) {
    const size_t open = pattern.find('{');
    if (open == std::string::npos) return {pattern};
    const size_t close = pattern.find('}', open);
    if (close == std::string::npos) return {pattern};
    const std::string body = pattern.substr(open + 1, close - open - 1);
    const std::string head = pattern.substr(0, open);
    const std::vector<std::string> tails = expandNames(pattern.substr(close + 1));
    std::vector<std::string> choices;
    const size_t dots = body.find("..");
    if (dots != std::string::npos) {
        const int first = std::stoi(body.substr(0, dots));
        const int last = std::stoi(body.substr(dots + 2));
        for (int v = first; v <= last; ++v) choices.push_back(std::to_string(v));
    } else {
        size_t start = 0;
        while (true) {
            const size_t comma = body.find(',', start);
            choices.push_back(body.substr(start, comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    std::vector<std::string> out;
    for (const std::string& c : choices) {
        for (const std::string& t : tails) out.push_back(head + c + t);
    }
    return out;
}

// Reads a manifest file; returns false when it cannot be opened.
inline bool readManifest(const std::string& path, std::vector<std::string>* names) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        // Names may hold inner spaces ("word_amazing .png"): trim only the ends.
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        size_t lead = 0;
        while (lead < line.size() && std::isspace(static_cast<unsigned char>(line[lead]))) ++lead;
        line.erase(0, lead);
        if (line.empty()) continue;
        for (std::string& n : expandNames(line)) names->push_back(std::move(n));
    }
    return true;
}

}  // namespace baker
