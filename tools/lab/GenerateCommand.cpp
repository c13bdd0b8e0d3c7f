#include "tools/lab/GenerateCommand.h"

#include "game/board/TextBoard.h"
#include "game/pieces/CandyAndTargetID.h"
#include "tools/lab/BotCommand.h"
#include "tools/lab/CheckCommand.h"
#include "tools/lab/LabSession.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <tuple>

namespace {

constexpr const char* kTool = "sweetfall-lab: ";
// Fewer colours than this make refills that can match forever on a full
// board (docs/lab.md, check); six is all the game has.
constexpr int kMinColours = 4;
constexpr int kMaxColours = 6;
// Fewer moves than this make a level of luck, not of choices.
constexpr int kMinMoves = 5;
constexpr int kMaxMoves = 150;
// A goal count grows by this factor when one move more or less jumps over
// the target band.
constexpr double kGoalStep = 1.15;
// The finer steps tried first, at most this many.
constexpr double kFineGoalStep = 1.04;
constexpr int kFineSteps = 3;

// A fresh folder for the catalogue files the bot and check read; gone with it.
class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/sweetfall-generate-XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) path_ = made;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    bool ok() const { return !path_.empty(); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

bool parseRate(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out) && out >= 0 && out <= 1;
}

std::string percent(double rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", 100 * rate);
    return text;
}

// The knobs the tuning turns on one level.
struct Knobs {
    int moves = 0;
    int colours = 0;     // used only where the level's mask is the first few colours
    double goals = 1.0;  // the plain-colour goal counts' factor
    bool operator<(const Knobs& o) const {
        return std::tie(moves, colours, goals) < std::tie(o.moves, o.colours, o.goals);
    }
};

// Level N's entry as the template of new levels: its board, blockers and
// goals. The tutorial marks are dropped (a new level teaches nothing) and so
// are the plain pieces it places, which the lesson needed: the fill brings
// its own.
class LevelTemplate {
public:
    bool load(const std::string& file, int number, std::string& error) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        doc_.Parse(text.str().c_str());
        if (doc_.HasParseError() || !doc_.IsObject() || !doc_.HasMember("levels") ||
            !doc_["levels"].IsArray() || int(doc_["levels"].Size()) < number) {
            error = "'" + file + "' is not a catalogue with a level " + std::to_string(number);
            return false;
        }
        entry_.CopyFrom(doc_["levels"][number - 1], entry_.GetAllocator());
        moves_ = entry_["movecount"].GetInt();
        mask_ = entry_["color"].GetInt();
        if (entry_.HasMember("tutorials"))
            for (auto& row : entry_["tutorials"].GetArray())
                for (auto& v : row.GetArray()) v.SetInt(0);
        for (auto& row : entry_["candies"].GetArray())
            for (auto& v : row.GetArray()) {
                if (v.IsInt() && isPlainId(v.GetInt())) v.SetInt(0);
                if (v.IsInt()) neededColour_ = std::max(neededColour_, placedColour(v.GetInt()));
            }
        if (!entry_.HasMember("targets") || !entry_["targets"].IsArray() ||
            !entry_.HasMember("scores") || !entry_["scores"].IsArray()) {
            error = "level " + std::to_string(number) + " in '" + file +
                    "' has no \"targets\" or \"scores\" array";
            return false;
        }
        for (const auto& t : entry_["targets"].GetArray()) {
            const int id = t["target"].GetInt();
            goalCounts_.push_back(t["count"].GetInt());
            if (isPlainId(id) && t["count"].GetInt() > 0) {
                plainGoals_ = true;
                neededColour_ = std::max(neededColour_, id);
            }
        }
        for (const auto& s : entry_["scores"].GetArray()) scores_.push_back(s.GetInt());
        return true;
    }

    // The colour mask is the first few colours: the colour count is a knob.
    bool coloursTunable() const { return (mask_ & (mask_ + 1)) == 0 && mask_ > 0; }
    int colours() const { return __builtin_popcount(static_cast<unsigned>(mask_)); }
    int fewestColours() const { return std::max(kMinColours, neededColour_); }
    bool plainGoals() const { return plainGoals_; }
    int moves() const { return moves_; }

    // The entry with these knobs, as one line of JSON.
    std::string entry(const Knobs& k) const {
        rapidjson::Document e;
        e.CopyFrom(entry_, e.GetAllocator());
        e["movecount"].SetInt(k.moves);
        if (coloursTunable()) e["color"].SetInt((1 << k.colours) - 1);
        auto targets = e["targets"].GetArray();
        for (rapidjson::SizeType i = 0; i < targets.Size(); ++i) {
            if (!isPlainId(targets[i]["target"].GetInt()) || goalCounts_[i] <= 0) continue;
            targets[i]["count"].SetInt(std::max(1, int(std::lround(goalCounts_[i] * k.goals))));
        }
        // Star scores follow the moves: more moves, more points to reach.
        auto scores = e["scores"].GetArray();
        int last = 0;
        for (rapidjson::SizeType i = 0; i < scores.Size() && i < scores_.size(); ++i) {
            const double scaled = double(scores_[i]) * k.moves * k.goals / std::max(1, moves_);
            const int rounded = std::max(last + 100, int(std::lround(scaled / 100)) * 100);
            scores[i].SetInt(rounded);
            last = rounded;
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
        e.Accept(w);
        return buffer.GetString();
    }

private:
    // The colour a placed piece needs in the mask (eggs hatch, scoops
    // shoot theirs); 0 for none.
    static int placedColour(int id) {
        const bool coloured = isMatchableId(id) || inRange(id, 71, 76);
        return coloured && colorOf(id) >= 1 && colorOf(id) <= kMaxColours ? colorOf(id) : 0;
    }

    rapidjson::Document doc_, entry_;
    int moves_ = 0, mask_ = 0, neededColour_ = 0;
    bool plainGoals_ = false;
    std::vector<int> goalCounts_, scores_;
};

// The bot's win rate on one entry, from `bot --json` run on a catalogue of
// that entry alone.
struct Measure {
    double rate = 0;
    std::string error;
};

Measure measure(const std::string& entry, const std::string& file, const GenerateOptions& o,
                unsigned seed) {
    Measure m;
    {
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f << TextBoard::catalogueJson({entry});
        if (!f) {
            m.error = "cannot write the scratch catalogue '" + file + "'";
            return m;
        }
    }
    std::vector<std::string> args = {"--levels",
                                     file,
                                     "--level",
                                     "1",
                                     "--plays",
                                     std::to_string(o.plays),
                                     "--seed",
                                     std::to_string(seed),
                                     "--jobs",
                                     std::to_string(o.jobs),
                                     "--json",
                                     "--policy",
                                     policyName(o.policy)};
    std::ostringstream out, err;
    if (botCommand(args, out, err) != 0) {
        std::string line = err.str();
        const auto at = line.rfind(kTool);
        m.error = at == std::string::npos ? "the bot failed" : line.substr(at + std::strlen(kTool));
        while (!m.error.empty() && (m.error.back() == '\n' || m.error.back() == '\r'))
            m.error.pop_back();
        return m;
    }
    rapidjson::Document report;
    report.Parse(out.str().c_str());
    if (report.HasParseError() || !report.HasMember("levels") || report["levels"].Empty()) {
        m.error = "the bot's report could not be read";
        return m;
    }
    const auto& level = report["levels"][0];
    m.rate = double(level["wins"].GetInt()) / level["plays"].GetInt();
    return m;
}

// The failures of `check` on a catalogue of the entry alone; empty when it
// passes.
std::string checkProblems(const std::string& entry, const std::string& file) {
    {
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f << TextBoard::catalogueJson({entry});
    }
    std::ostringstream out, err;
    if (checkCommand({"--levels", file}, out, err) == 0) return "";
    std::string text = err.str();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const auto at = text.find("malformed: ");
    return at == std::string::npos ? text : text.substr(at + 11);
}

// Tunes one level: moves searched between one too few and one too many,
// the goal counts or the colours raised when one move more or less jumps
// over the band. Fills `entry` and true when the rate came within the band.
class Tuner {
public:
    Tuner(const LevelTemplate& t, const GenerateOptions& o, const ScratchFolder& folder,
          unsigned seed, int index, std::ostream& err)
        : t_(t),
          o_(o),
          file_(folder.file("candidate.json")),
          seed_(seed),
          index_(index),
          err_(err) {}

    bool run(Knobs k, std::string& entry, std::string& error) {
        for (;;) {
            // One bracket [low, high] of moves: the rate at low below the
            // band, at high above it.
            double rate = 0;
            if (!rateOf(k, rate, error)) return exhausted_ && finish(entry, error);
            if (near(rate)) return done(k, entry, error);
            int low = 0, high = 0;
            int step = std::max(1, k.moves / 4);
            if (rate < o_.targetRate) {
                low = k.moves;
                for (;;) {
                    if (k.moves >= kMaxMoves) return finish(entry, error);
                    k.moves = std::min(kMaxMoves, k.moves + step);
                    step *= 2;
                    if (!rateOf(k, rate, error)) return exhausted_ && finish(entry, error);
                    if (near(rate)) return done(k, entry, error);
                    if (rate > o_.targetRate) break;
                    low = k.moves;
                }
                high = k.moves;
            } else {
                high = k.moves;
                for (;;) {
                    if (k.moves <= kMinMoves) break;
                    k.moves = std::max(kMinMoves, k.moves - step);
                    step *= 2;
                    if (!rateOf(k, rate, error)) return exhausted_ && finish(entry, error);
                    if (near(rate)) return done(k, entry, error);
                    if (rate < o_.targetRate) break;
                    high = k.moves;
                }
                low = k.moves;
                // Too easy even on the fewest moves: harder goals or more
                // colours, from the fewest moves again.
                if (rate > o_.targetRate) {
                    if (!harder(k)) return finish(entry, error);
                    continue;
                }
            }
            while (high - low > 1) {
                k.moves = (low + high) / 2;
                if (!rateOf(k, rate, error)) return exhausted_ && finish(entry, error);
                if (near(rate)) return done(k, entry, error);
                (rate < o_.targetRate ? low : high) = k.moves;
            }
            // One move makes too much difference. Small steps of the goal
            // counts at the higher count close in on the target; failing
            // that, the level is made harder there and searched again.
            k.moves = high;
            if (t_.plainGoals()) {
                Knobs fine = k;
                for (int i = 0; i < kFineSteps; ++i) {
                    fine.goals = std::round(fine.goals * kFineGoalStep * 100) / 100;
                    if (!rateOf(fine, rate, error)) return exhausted_ && finish(entry, error);
                    if (near(rate)) return done(fine, entry, error);
                    if (rate < o_.targetRate) break;
                }
            }
            if (inBand()) return finish(entry, error);
            if (!harder(k)) return finish(entry, error);
        }
    }

private:
    // One step harder at the same moves: larger plain-colour goals, else one
    // colour more; false when neither is left.
    bool harder(Knobs& k) const {
        if (t_.plainGoals() && k.goals * kGoalStep <= 3) {
            k.goals = std::round(k.goals * kGoalStep * 100) / 100;
            return true;
        }
        if (t_.coloursTunable() && k.colours < kMaxColours) {
            ++k.colours;
            return true;
        }
        return false;
    }

    // Within half the tolerance the search stops; past that it goes on
    // while it can, for a level that keeps within the band on other plays.
    bool near(double rate) const {
        return std::fabs(rate - o_.targetRate) <= o_.tolerance / 2 + 1e-9;
    }
    bool inBand() const {
        return closestSet_ && std::fabs(closestRate_ - o_.targetRate) <= o_.tolerance + 1e-9;
    }

    bool rateOf(const Knobs& k, double& rate, std::string& error) {
        if (auto it = seen_.find(k); it != seen_.end()) {
            rate = it->second;
            return true;
        }
        if (int(seen_.size()) >= o_.budget) {
            exhausted_ = true;
            return false;
        }
        const Measure m = measure(t_.entry(k), file_, o_, seed_);
        if (!m.error.empty()) {
            error = m.error;
            return false;
        }
        rate = m.rate;
        seen_[k] = rate;
        if (!closestSet_ ||
            std::fabs(rate - o_.targetRate) < std::fabs(closestRate_ - o_.targetRate)) {
            closestSet_ = true;
            closestRate_ = rate;
            closest_ = k;
        }
        char line[160];
        std::snprintf(line, sizeof line,
                      "level %d/%d: %d moves, %d colours, goals x%.2f: %s (target %s)", index_ + 1,
                      o_.count, k.moves, t_.coloursTunable() ? k.colours : t_.colours(), k.goals,
                      percent(rate).c_str(), percent(o_.targetRate).c_str());
        // Padded so a shorter line covers the one before it.
        std::snprintf(padded_, sizeof padded_, "%-78s", line);
        err_ << '\r' << padded_ << std::flush;
        return true;
    }

    bool done(const Knobs& k, std::string& entry, std::string& error) {
        err_ << '\n';
        entry = t_.entry(k);
        const std::string problems = checkProblems(entry, file_);
        if (problems.empty()) return true;
        error = "generated level " + std::to_string(index_ + 1) + " fails check: " + problems;
        return false;
    }

    // The closest level measured when it lies within the band; else the
    // target is out of reach.
    bool finish(std::string& entry, std::string& error) {
        if (inBand()) return done(closest_, entry, error);
        err_ << '\n';
        error = "generated level " + std::to_string(index_ + 1) + " like level " +
                std::to_string(o_.like) + " did not reach a win rate within " +
                std::to_string(int(std::lround(100 * o_.tolerance))) + " points of " +
                percent(o_.targetRate) + " in " + std::to_string(o_.budget) + " measurements of " +
                std::to_string(o_.plays) + " plays";
        if (closestSet_)
            error += " (closest: " + percent(closestRate_) + " with " +
                     std::to_string(closest_.moves) + " moves)";
        return false;
    }

    const LevelTemplate& t_;
    const GenerateOptions& o_;
    std::string file_;
    unsigned seed_;
    int index_;
    std::ostream& err_;
    std::map<Knobs, double> seen_;
    char padded_[200] = {};
    bool closestSet_ = false;
    bool exhausted_ = false;
    double closestRate_ = 0;
    Knobs closest_;
};

// The starting knobs of new level `index`: the level's own moves, its colour
// count or one either side, its goal counts scaled by 0.85-1.2.
Knobs startingKnobs(const LevelTemplate& t, std::mt19937& rng) {
    Knobs k;
    k.moves = std::clamp(t.moves(), 1, kMaxMoves);
    const int shift = std::uniform_int_distribution<int>(-1, 1)(rng);
    k.colours = std::clamp(t.colours() + shift, t.fewestColours(), kMaxColours);
    const int percentScale = std::uniform_int_distribution<int>(85, 120)(rng);
    k.goals = t.plainGoals() ? percentScale / 100.0 : 1.0;
    return k;
}

}  // namespace

bool parseGenerateOptions(const std::vector<std::string>& args, GenerateOptions& o,
                          std::string& error) {
    bool seeded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        auto number = [&](long long lo, long long hi, long long& into, const char* what) {
            std::string v;
            if (!value(v)) return false;
            if (!parseInt(v, lo, hi, into)) {
                error = arg + " expects " + what + ", not '" + v + "'";
                return false;
            }
            return true;
        };
        long long n = 0;
        std::string text;
        if (arg == "--levels") {
            if (!value(o.levelsFile)) return false;
        } else if (arg == "--like") {
            if (!number(1, INT_MAX, n, "a level number from 1")) return false;
            o.like = static_cast<int>(n);
        } else if (arg == "--target-rate" || arg == "--tolerance") {
            if (!value(text)) return false;
            double rate = 0;
            if (!parseRate(text, rate)) {
                error = arg + " expects a rate from 0 to 1, not '" + text + "'";
                return false;
            }
            (arg == "--target-rate" ? o.targetRate : o.tolerance) = rate;
        } else if (arg == "--seed") {
            if (!number(0, UINT_MAX, n, "a number from 0 to 4294967295")) return false;
            o.seed = static_cast<unsigned>(n);
            seeded = true;
        } else if (arg == "--count") {
            if (!number(1, 1000, n, "a number of levels from 1 to 1000")) return false;
            o.count = static_cast<int>(n);
        } else if (arg == "--out") {
            if (!value(o.outFile)) return false;
        } else if (arg == "--plays") {
            if (!number(1, 100000, n, "a number of plays from 1 to 100000")) return false;
            o.plays = static_cast<int>(n);
        } else if (arg == "--budget") {
            if (!number(1, 1000, n, "a number of measurements from 1 to 1000")) return false;
            o.budget = static_cast<int>(n);
        } else if (arg == "--jobs") {
            if (!number(1, 1024, n, "a number of worker processes from 1 to 1024")) return false;
            o.jobs = static_cast<int>(n);
        } else if (arg == "--policy") {
            if (!value(text)) return false;
            std::vector<BotPolicy> policies;
            if (!parsePolicies(text, policies, error)) return false;
            if (policies.size() != 1) {
                error = "--policy of generate takes one policy, not '" + text + "'";
                return false;
            }
            o.policy = policies[0];
        } else {
            error = "generate does not know the option '" + arg + "'";
            return false;
        }
    }
    if (o.like == 0 || o.targetRate < 0 || !seeded) {
        error = "generate needs --like N, --target-rate R and --seed S";
        return false;
    }
    if (o.jobs == 0) o.jobs = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
    return true;
}

int generateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto fail = [&err](const std::string& line) {
        err << kTool << line << '\n';
        return 1;
    };
    GenerateOptions o;
    std::string error;
    if (!parseGenerateOptions(args, o, error)) return fail(error);
    LabCatalogue catalogue;
    if (!catalogue.open(o.levelsFile, error)) return fail(error);
    if (!catalogue.level(o.like, error)) return fail(error);
    LevelTemplate base;
    if (!base.load(o.levelsFile, o.like, error)) return fail(error);
    ScratchFolder folder;
    if (!folder.ok()) return fail("cannot make a scratch folder under /tmp");

    std::vector<std::string> entries;
    for (int i = 0; i < o.count; ++i) {
        // Each new level's knobs and its measuring plays come from the seed
        // alone, so the same seed gives the same levels.
        const unsigned levelSeed = playSeed(o.seed, o.like, i);
        std::mt19937 rng(levelSeed);
        Tuner tuner(base, o, folder, levelSeed ^ 0x5bd1e995u, i, err);
        std::string entry;
        if (!tuner.run(startingKnobs(base, rng), entry, error)) return fail(error);
        entries.push_back(entry);
    }
    const std::string catalogueText = TextBoard::catalogueJson(entries);
    if (o.outFile.empty()) {
        out << catalogueText;
        return 0;
    }
    // Written beside the target and renamed over it: a failed write leaves
    // no partial catalogue behind.
    const std::string partial = o.outFile + ".partial";
    {
        std::ofstream f(partial, std::ios::binary | std::ios::trunc);
        f << catalogueText;
        f.close();
        if (!f) {
            std::error_code ec;
            std::filesystem::remove(partial, ec);
            return fail("cannot write '" + o.outFile + "'");
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, o.outFile, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        return fail("cannot write '" + o.outFile + "'");
    }
    return 0;
}
