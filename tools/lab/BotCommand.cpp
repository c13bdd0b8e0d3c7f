#include "tools/lab/BotCommand.h"

#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/board/KernelRuns.h"
#include "game/hud/TargetBar.h"
#include "game/level/Level.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"
#include "game/progress/GameData.h"
#include "tools/lab/BotBoosters.h"
#include "tools/lab/LabSession.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/platform/KeyValueStore.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <tuple>

namespace {

constexpr const char* kTool = "sweetfall-lab: ";
// A play that has not ended after this many tries is stuck (a swap the touch
// path refuses again and again); it counts as lost.
constexpr int kMaxTries = 1000;
constexpr float kSettleSeconds = 300;

// What a swap promises, read off the board's public state: goal pieces and
// layers it would clear, the special piece it would make (0 none, 1 line or
// fly, 2 bomb, 3 rainbow; a special piece set off counts 1) and how many
// pieces it would match. Compared in that order.
struct SwapValue {
    int goal = 0, special = 0, size = 0;
    bool operator<(const SwapValue& o) const {
        return std::tie(goal, special, size) < std::tie(o.goal, o.special, o.size);
    }
};

struct Candidate {
    int row, col;
    Direction dir;
    SwapValue value;
};

// Piece-place blockers a neighbouring match chips: stones, moving stones,
// stone oil, chocolate, and a hard stone on its last layer.
bool takesNeighbourHits(int id) {
    return inRange(id, Stone1, Stone5) || isMoveStoneId(id) || id == StoneOil || id == Chocolate1 ||
           id == Chocolate2 || id == HardStone1;
}

// The colour a piece matches with, 0 for none.
int matchColour(const Board& board, int r, int c) {
    const Cell* cell = board.cellGrid[gridIndex(r, c)];
    const CandySprite* piece = board.pieceGrid[gridIndex(r, c)];
    if (!cell || cell->isHole || !piece || !isMatchableId(piece->type)) return 0;
    return colorOf(piece->type);
}

// `colour` is the board's matchColour grid (rows × cols), read once per
// decision; the two cells are exchanged in it while the swap is valued.
SwapValue valueOf(const Board& board, const Level& level, std::vector<int>& colour,
                  std::vector<char>& matched, int r0, int c0, int r1, int c1, int testResult) {
    SwapValue v;
    const int rows = board.rows, cols = board.cols;
    std::swap(colour[r0 * cols + c0], colour[r1 * cols + c1]);
    auto at = [&](int r, int c) {
        return r < 0 || c < 0 || r >= rows || c >= cols ? 0 : colour[r * cols + c];
    };
    matched.assign(rows * cols, 0);
    // The matched cells lie in the runs and squares through the two cells:
    // the walks below keep to the box around them (one more each way for
    // the blockers beside them).
    int marked = 0, top = rows, bottom = -1, leftmost = cols, rightmost = -1;
    auto mark = [&](int y, int x) {
        char& m = matched[y * cols + x];
        if (!m) ++marked;
        m = 1;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        leftmost = std::min(leftmost, x);
        rightmost = std::max(rightmost, x);
    };
    for (const auto& [r, c] : {std::pair{r0, c0}, std::pair{r1, c1}}) {
        const int k = at(r, c);
        if (k == 0) continue;
        int left = c, right = c, up = r, down = r;
        while (at(r, left - 1) == k) --left;
        while (at(r, right + 1) == k) ++right;
        while (at(up - 1, c) == k) --up;
        while (at(down + 1, c) == k) ++down;
        const int h = right - left + 1, w = down - up + 1;
        if (h >= 3)
            for (int x = left; x <= right; ++x) mark(r, x);
        if (w >= 3)
            for (int y = up; y <= down; ++y) mark(y, c);
        int made = 0;
        if (h >= 5 || w >= 5)
            made = 3;
        else if (h >= 3 && w >= 3)
            made = 2;
        else if (h == 4 || w == 4)
            made = 1;
        for (int dr : {-1, 0})
            for (int dc : {-1, 0})
                if (at(r + dr, c + dc) == k && at(r + dr + 1, c + dc) == k &&
                    at(r + dr, c + dc + 1) == k && at(r + dr + 1, c + dc + 1) == k) {
                    made = std::max(made, 1);
                    for (int y = 0; y < 2; ++y)
                        for (int x = 0; x < 2; ++x) mark(r + dr + y, c + dc + x);
                }
        v.special = std::max(v.special, made);
    }
    // A swap the game accepts without a run sets off a special piece.
    if (testResult >= 2 || marked == 0) v.special = std::max(v.special, 1);
    // Blockers beside the matched cells take a neighbour hit: those a goal
    // still asks for count, each once.
    auto blockerGoal = [&level](int id) {
        for (int i = 0; i < level.targetCount; ++i) {
            const int goal = level.targets[i].id;
            if (level.remainingTargets[i].count > 0 && !isPlainId(goal) &&
                TargetBar::goalAccepts(goal, id))
                return true;
        }
        return false;
    };
    for (int r = std::max(0, top - 1); r <= std::min(rows - 1, bottom + 1); ++r)
        for (int c = std::max(0, leftmost - 1); c <= std::min(cols - 1, rightmost + 1); ++c) {
            const CandySprite* piece = board.pieceGrid[gridIndex(r, c)];
            if (matched[r * cols + c] || !piece || !takesNeighbourHits(piece->type) ||
                !blockerGoal(piece->type))
                continue;
            const bool beside = (r > 0 && matched[(r - 1) * cols + c]) ||
                                (r + 1 < rows && matched[(r + 1) * cols + c]) ||
                                (c > 0 && matched[r * cols + c - 1]) ||
                                (c + 1 < cols && matched[r * cols + c + 1]);
            if (beside) ++v.goal;
        }
    for (int r = top; r <= bottom; ++r) {
        for (int c = leftmost; c <= rightmost; ++c) {
            if (!matched[r * cols + c]) continue;
            ++v.size;
            const Cell* cell = board.cellGrid[gridIndex(r, c)];
            for (int i = 0; i < level.targetCount; ++i) {
                if (level.remainingTargets[i].count <= 0) continue;
                const int id = level.targets[i].id;
                if (isPlainId(id) && colour[r * cols + c] == id) ++v.goal;
                if ((id == Jelly1 || id == Jelly2) && cell->jellyLayers > 0) ++v.goal;
                if ((id == Lock1 || id == Lock2) && cell->lockLayers > 0) ++v.goal;
                if ((id == Oil1 || id == Oil2) && cell->oilLayers > 0) ++v.goal;
            }
        }
    }
    std::swap(colour[r0 * cols + c0], colour[r1 * cols + c1]);
    return v;
}

// A worker's own store in a fresh temporary folder, for the boosters it
// hands out and spends: none of it reaches the player's store. Gone with
// the worker.
class ScratchStore {
public:
    ScratchStore() {
        char pattern[] = "/tmp/sweetfall-bot-XXXXXX";
        if (::mkdtemp(pattern)) folder_ = pattern;
        engine::StoreOptions options;
        // Without a folder the store runs in memory: still not the player's.
        options.path =
            folder_.empty() ? std::string("/nonexistent/store.sqlite") : folder_ + "/store.sqlite";
        engine::KeyValueStore::shared().open(options);
        GameData::destroyInstance();
    }
    ~ScratchStore() {
        GameData::destroyInstance();
        engine::KeyValueStore::shared().close();
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

private:
    std::string folder_;
};

struct PlayOutcome {
    int index = 0;
    bool won = false;
    int moves = 0, movesLeft = 0, score = 0, stars = 0, boostersUsed = 0;
    std::string error;
};

PlayOutcome playOnce(const BotOptions& o, BotPolicy policy, int levelNumber, int index) {
    PlayOutcome outcome;
    outcome.index = index;
    std::unique_ptr<Level> level = o.catalogue.level(levelNumber, outcome.error);
    if (!level) return outcome;
    const BotPlay play =
        playBot(*level, playSeed(o.seed, levelNumber, index), o.clock, nullptr, o.boosters, policy);
    if (!play.error.empty()) {
        outcome.error = "level " + std::to_string(levelNumber) + ", play " + std::to_string(index) +
                        ": " + play.error;
        return outcome;
    }
    outcome.won = play.won;
    outcome.moves = play.moves;
    // On a win, the moves that were left over before the finale spent them.
    outcome.movesLeft = play.won ? play.movesAtWin : play.final.movesLeft;
    outcome.score = play.final.score;
    outcome.stars = play.final.stars;
    outcome.boostersUsed = play.boostersUsed;
    return outcome;
}

std::string encode(const PlayOutcome& p) {
    std::ostringstream line;
    line << p.index << ' ' << p.won << ' ' << p.moves << ' ' << p.movesLeft << ' ' << p.score << ' '
         << p.stars << ' ' << p.boostersUsed << ' ' << p.error << '\n';
    return line.str();
}

bool decode(const std::string& line, PlayOutcome& p) {
    std::istringstream in(line);
    if (!(in >> p.index >> p.won >> p.moves >> p.movesLeft >> p.score >> p.stars >> p.boostersUsed))
        return false;
    std::getline(in, p.error);
    if (!p.error.empty() && p.error[0] == ' ') p.error.erase(0, 1);
    return true;
}

void writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Runs the level's plays in `jobs` worker processes (play i goes to worker
// i mod jobs) and collects their outcomes, in play order. False with one
// line in `error` when a worker cannot be started or reports less.
bool runPlays(const BotOptions& o, BotPolicy policy, int levelNumber,
              std::vector<PlayOutcome>& outcomes, std::ostream& err, std::string& error) {
    const int jobs = std::min(o.jobs, o.plays);
    std::vector<pid_t> pids;
    std::vector<FILE*> pipes;
    for (int w = 0; w < jobs; ++w) {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = "cannot open a pipe to a worker";
            break;
        }
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            error = "cannot start a worker process";
            break;
        }
        if (pid == 0) {
            ::close(fds[0]);
            for (FILE* f : pipes) std::fclose(f);
            std::unique_ptr<ScratchStore> scratch;
            if (o.boosters) {
                scratch = std::make_unique<ScratchStore>();
                useBakedAssets();  // the booster bar is tapped through its layout
            }
            for (int i = w; i < o.plays; i += jobs)
                writeAll(fds[1], encode(playOnce(o, policy, levelNumber, i)));
            scratch.reset();
            ::close(fds[1]);
            ::_exit(0);
        }
        ::close(fds[1]);
        pids.push_back(pid);
        pipes.push_back(::fdopen(fds[0], "r"));
    }
    // Read the workers in turn, one line each, as play order has them.
    outcomes.assign(o.plays, PlayOutcome{});
    std::vector<bool> have(o.plays, false);
    const auto start = std::chrono::steady_clock::now();
    auto lastProgress = start;
    int received = 0;
    if (error.empty()) {
        for (int i = 0; i < o.plays; ++i) {
            FILE* f = pipes[i % jobs];
            char buffer[1024];
            if (!f || !std::fgets(buffer, sizeof buffer, f)) break;
            PlayOutcome p;
            if (!decode(buffer, p) || p.index != i) break;
            outcomes[i] = p;
            have[i] = true;
            ++received;
            const auto now = std::chrono::steady_clock::now();
            if (now - lastProgress > std::chrono::seconds(1)) {
                lastProgress = now;
                err << "level " << levelNumber << ": " << received << "/" << o.plays << " plays\r"
                    << std::flush;
            }
        }
    }
    for (FILE* f : pipes)
        if (f) std::fclose(f);
    for (pid_t pid : pids) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (lastProgress != start) err << '\n';
    if (!error.empty()) return false;
    if (received != o.plays) {
        error =
            "a worker ended before reporting all its plays of level " + std::to_string(levelNumber);
        return false;
    }
    for (const PlayOutcome& p : outcomes) {
        if (!p.error.empty()) {
            error = p.error;
            return false;
        }
    }
    return true;
}

struct LevelReport {
    BotPolicy policy = BotPolicy::Greedy;
    BestShare best;  // the best 5 % of the plays, for lookahead
    int level = 0, plays = 0, wins = 0;
    long long moves = 0;      // swaps made in all the plays
    double boostersUsed = 0;  // per play
    double winRate = 0, low = 0, high = 0;
    double movesLeftOnWins = 0, meanScore = 0;
    int stars[Level::kStarCount + 1] = {};
    double playsPerSecond = 0;
};

// The share of the strongest policy's plays whose win rate the report adds:
// the best few per cent of an agent's plays are the ones that predict how
// often people finish a level (docs/lab.md).
constexpr double kBestShare = 0.05;

LevelReport summarise(BotPolicy policy, int level, const std::vector<PlayOutcome>& outcomes,
                      double seconds) {
    LevelReport r;
    r.policy = policy;
    r.level = level;
    std::vector<int> movesLeft;
    for (const PlayOutcome& p : outcomes) movesLeft.push_back(p.won ? p.movesLeft : -1);
    if (policy == BotPolicy::Lookahead) r.best = bestShare(movesLeft, kBestShare);
    r.plays = static_cast<int>(outcomes.size());
    long long moves = 0, score = 0, boosters = 0;
    for (const PlayOutcome& p : outcomes) {
        boosters += p.boostersUsed;
        if (p.won) {
            ++r.wins;
            moves += p.movesLeft;
        }
        score += p.score;
        r.moves += p.moves;
        ++r.stars[std::clamp(p.stars, 0, Level::kStarCount)];
    }
    const double n = r.plays, z = 1.96;
    const double rate = r.wins / n;
    r.winRate = rate;
    // Wilson score interval: sound at 0 and 1, unlike the normal one.
    const double centre = (rate + z * z / (2 * n)) / (1 + z * z / n);
    const double half =
        z * std::sqrt(rate * (1 - rate) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    r.low = std::max(0.0, centre - half);
    r.high = std::min(1.0, centre + half);
    r.movesLeftOnWins = r.wins ? double(moves) / r.wins : 0;
    r.meanScore = double(score) / n;
    r.boostersUsed = double(boosters) / n;
    r.playsPerSecond = seconds > 0 ? n / seconds : 0;
    return r;
}

// Whether the report names each row's policy: not for greedy alone, whose
// report stays as it has always been.
bool namesPolicies(const BotOptions& o) {
    return o.policies.size() != 1 || o.policies[0] != BotPolicy::Greedy;
}

void writeJson(const std::vector<LevelReport>& reports, const BotOptions& o, std::ostream& out) {
    const bool named = namesPolicies(o);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("seed");
    w.Uint(o.seed);
    w.Key("levels");
    w.StartArray();
    for (const LevelReport& r : reports) {
        w.StartObject();
        w.Key("level");
        w.Int(r.level);
        if (named) {
            w.Key("policy");
            w.String(policyName(r.policy));
        }
        w.Key("plays");
        w.Int(r.plays);
        w.Key("wins");
        w.Int(r.wins);
        w.Key("winRate");
        w.Double(r.winRate);
        w.Key("winRate95");
        w.StartArray();
        w.Double(r.low);
        w.Double(r.high);
        w.EndArray();
        w.Key("movesLeftOnWins");
        w.Double(r.movesLeftOnWins);
        w.Key("meanScore");
        w.Double(r.meanScore);
        if (o.boosters) {
            w.Key("boostersUsed");
            w.Double(r.boostersUsed);
        }
        w.Key("stars");
        w.StartArray();
        for (int s : r.stars) w.Int(s);
        w.EndArray();
        w.Key("moves");
        w.Int64(r.moves);
        if (r.policy == BotPolicy::Lookahead) {
            w.Key("best5");
            w.StartObject();
            w.Key("plays");
            w.Int(r.best.plays);
            w.Key("winRate");
            w.Double(r.best.winRate);
            w.Key("movesLeftOnWins");
            w.Double(r.best.movesLeftOnWins);
            w.EndObject();
        }
        w.Key("playsPerSecond");
        w.Double(r.playsPerSecond);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    out << buffer.GetString() << '\n';
}

void writeTable(const std::vector<LevelReport>& reports, const BotOptions& o, std::ostream& out) {
    char line[256];
    const bool named = namesPolicies(o);
    bool best = false;
    for (const LevelReport& r : reports) best = best || r.policy == BotPolicy::Lookahead;
    out << (named ? "level  policy     plays" : "level  plays")
        << "  wins  win rate (95 %)        moves left  mean score  stars 0/1/2/3"
           "      plays/s"
        << (o.boosters ? "  boosters" : "") << (best ? "  best 5 %" : "") << "\n";
    for (const LevelReport& r : reports) {
        char stars[64];
        std::snprintf(stars, sizeof stars, "%d/%d/%d/%d", r.stars[0], r.stars[1], r.stars[2],
                      r.stars[3]);
        if (named) {
            std::snprintf(line, sizeof line, "%5d  %-9s  ", r.level, policyName(r.policy));
            out << line;
        } else {
            std::snprintf(line, sizeof line, "%5d  ", r.level);
            out << line;
        }
        std::snprintf(line, sizeof line,
                      "%5d  %4d  %5.1f %% (%5.1f-%5.1f)  %10.2f  %10.1f  %-17s %7.1f", r.plays,
                      r.wins, 100 * r.winRate, 100 * r.low, 100 * r.high, r.movesLeftOnWins,
                      r.meanScore, stars, r.playsPerSecond);
        out << line;
        if (o.boosters) {
            std::snprintf(line, sizeof line, "  %8.2f", r.boostersUsed);
            out << line;
        }
        if (r.policy == BotPolicy::Lookahead) {
            std::snprintf(line, sizeof line, "  %7.1f %%", 100 * r.best.winRate);
            out << line;
        }
        out << '\n';
    }
}

// The legal swaps as legalSwaps lists them, with the game's test asked only
// where it could say yes: two plain pieces that the swap would not put into
// any run or square are refused by it (its quick form reads the same kernel
// of the same colours), and most pairs are such.
std::vector<LegalSwap> botLegalSwaps(Board& board) {
    const int rows = board.rows, cols = board.cols;
    int colour[kGridCells] = {};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) colour[gridIndex(r, c)] = board.matchColour(r, c);
    auto colourAt = [&](int r, int c) {
        return r < 0 || c < 0 || r >= rows || c >= cols ? 0 : colour[gridIndex(r, c)];
    };
    // A plain piece standing in its own cell: the swap exchanges just these.
    auto plainAt = [&board](int r, int c) {
        const CandySprite* piece = board.pieceGrid[gridIndex(r, c)];
        return piece && isPlainId(piece->type) && piece->cell &&
               piece->cell == board.cellGrid[gridIndex(r, c)];
    };
    std::vector<LegalSwap> legal;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            for (Direction dir : {Right, Down}) {
                const int r1 = dir == Down ? r + 1 : r, c1 = dir == Right ? c + 1 : c;
                if (Board::quickSwapTest && r1 < rows && c1 < cols && plainAt(r, c) &&
                    plainAt(r1, c1)) {
                    std::swap(colour[gridIndex(r, c)], colour[gridIndex(r1, c1)]);
                    const bool maybe =
                        kernelRunOrSquare(colourAt, r, c) || kernelRunOrSquare(colourAt, r1, c1);
                    std::swap(colour[gridIndex(r, c)], colour[gridIndex(r1, c1)]);
                    if (!maybe) continue;
                }
                const int test = board.canSwapCandies({r, c}, dir, nullptr, false, false);
                if (test >= 1) legal.push_back({r, c, dir, test});
            }
    return legal;
}

}  // namespace

bool parseBotOptions(const std::vector<std::string>& args, BotOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto number = [&](long long lo, long long hi, long long& into, const char* what) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            const std::string& v = args[++i];
            if (!parseInt(v, lo, hi, into)) {
                error = arg + " expects " + what + ", not '" + v + "'";
                return false;
            }
            return true;
        };
        long long n = 0;
        if (arg == "--levels") {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            o.levelsFile = args[++i];
        } else if (arg == "--level") {
            if (!number(1, INT_MAX, n, "a level number from 1")) return false;
            o.level = static_cast<int>(n);
        } else if (arg == "--all") {
            o.all = true;
        } else if (arg == "--plays") {
            if (!number(1, INT_MAX, n, "a number of plays from 1")) return false;
            o.plays = static_cast<int>(n);
        } else if (arg == "--seed") {
            if (!number(0, UINT_MAX, n, "a number from 0 to 4294967295")) return false;
            o.seed = static_cast<unsigned>(n);
        } else if (arg == "--jobs") {
            if (!number(1, 1024, n, "a number of worker processes from 1 to 1024")) return false;
            o.jobs = static_cast<int>(n);
        } else if (arg == "--json") {
            o.json = true;
        } else if (arg == "--every-frame") {
            o.clock = LabClock::Reference;
        } else if (arg == "--boosters") {
            o.boosters = true;
        } else if (arg == "--policy") {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            if (!parsePolicies(args[++i], o.policies, error)) return false;
        } else {
            error = "bot does not know the option '" + arg + "'";
            return false;
        }
    }
    if (o.levelsFile.empty() || o.plays == 0 || (o.level == 0) == !o.all) {
        error = "bot needs --levels FILE, one of --level N or --all, and --plays K";
        return false;
    }
    if (o.jobs == 0) o.jobs = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
    return true;
}

unsigned playSeed(unsigned seed, int level, int index) {
    uint64_t z = (uint64_t(seed) << 32) ^ (uint64_t(level) << 20) ^ uint64_t(index);
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<unsigned>((z ^ (z >> 31)) & 0xffffffffu);
}

namespace {

// The move a tutorial mask shows, as a player follows the hand: the swap
// between the first two pointed-at cells, or two taps on the only one.
// False when the board has no mask up.
bool playTutorialMove(LabSession& session, Board& board) {
    if (!board.tutorialShown) return false;
    std::vector<const Cell*> pointers;
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c)
            if (const Cell* cell = board.cellAt(r, c); cell && cell->tutorialPointer)
                pointers.push_back(cell);
    if (pointers.empty()) return false;
    const Cell* first = pointers[0];
    if (pointers.size() == 1) {
        session.tap(first->row, first->col);
        session.tap(first->row, first->col);
        return true;
    }
    const Cell* second = pointers[1];
    session.swap(first->row, first->col, second->row > first->row ? Down : Right);
    return true;
}

// One booster the bot holds, where it clears most for the goals; false when
// it holds none or none would clear anything a goal counts.
bool spendBooster(LabSession& session, Board& board, const Level& level) {
    int held[kBoosterTypeCount];
    session.boosterCounts(held);
    BotBoosterUse use;
    if (!chooseBotBooster(board, level, held, use)) return false;
    return session.useBooster(use.type, use.row, use.col);
}

// The swap of the random or lookahead policy for move `move` (from 1); the
// greedy values only tell the booster rule whether a swap makes headway.
bool choosePolicyMove(LabSession& session, const Level& level, BotPolicy policy, unsigned seed,
                      int move, std::mt19937& ties, BotMove& out, int* headway, bool boosters) {
    Board& board = session.board();
    const std::vector<LegalSwap> legal = botLegalSwaps(board);
    if (legal.empty()) return false;
    if (boosters) {
        std::mt19937 scratch(ties);  // leaves the policy's own draws as they are
        BotMove unused;
        chooseBotMove(board, level, scratch, unused, headway);
    }
    const LegalSwap& s =
        policy == BotPolicy::Random
            ? pickRandomSwap(legal, ties)
            : legal[chooseLookaheadSwap(session, level, legal, lookaheadSeed(seed, move), ties)];
    out = {s.row, s.col, s.dir};
    return true;
}

}  // namespace

BotPlay playBot(Level& level, unsigned seed, LabClock clock,
                const std::function<void(LabSession&, int)>& afterMove, bool boosters,
                BotPolicy policy) {
    BotPlay play;
    if (boosters) {
        GameData* data = GameData::getInstance();
        for (int t = 1; t <= kBoosterTypeCount; ++t) {
            const auto type = static_cast<BoosterType>(t);
            data->addBooster(type, 1 - data->getBoosterCount(type));
        }
    }
    LabSession session(level, seed, kSettleSeconds, clock, boosters);
    if (!session.ready()) {
        play.error = "level " + std::to_string(level.number) + " cannot be set up";
        return play;
    }
    std::mt19937 ties(seed);
    Board& board = session.board();
    bool settled = session.settle();
    for (int tries = 0; settled && tries < kMaxTries && board.result == PlayResult::None; ++tries) {
        if (playTutorialMove(session, board)) {
            settled = session.settle();
            ++play.moves;
            if (settled && afterMove) afterMove(session, play.moves);
            continue;
        }
        BotMove pick;
        int headway = 0;
        const bool any = policy == BotPolicy::Greedy
                             ? chooseBotMove(board, level, ties, pick, &headway)
                             : choosePolicyMove(session, level, policy, seed, play.moves + 1, ties,
                                                pick, &headway, boosters);
        // Boosters go where the swaps make no headway, or in the last moves.
        const TargetBar* bar = TargetBar::getInstance();
        const bool late = bar && bar->moves <= kBotBoosterMoves;
        if (boosters && (headway == 0 || late) && spendBooster(session, board, level)) {
            ++play.boostersUsed;
            settled = session.settle();
            continue;
        }
        // No move: the board shuffles itself, or gives the level up as
        // lost; one that does neither holds a move the bot does not make,
        // and the play counts as lost.
        if (!any) {
            if (!session.awaitShuffle()) break;
            continue;
        }
        session.swap(pick.row, pick.col, pick.dir);
        settled = session.settle();
        ++play.moves;
        if (settled && afterMove) afterMove(session, play.moves);
    }
    if (!settled) {
        play.error = "board did not settle within 300 s of game time";
        return play;
    }
    play.final = session.capture();
    play.won = board.result == PlayResult::Won;
    play.movesAtWin = board.movesAtWin;
    return play;
}

bool chooseBotMove(Board& board, const Level& level, std::mt19937& ties, BotMove& out,
                   int* bestGoal) {
    std::vector<int> colour(board.rows * board.cols);
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c) colour[r * board.cols + c] = matchColour(board, r, c);
    std::vector<char> matched;
    std::vector<Candidate> legal;
    for (const LegalSwap& s : botLegalSwaps(board)) {
        const int r1 = s.dir == Down ? s.row + 1 : s.row, c1 = s.dir == Right ? s.col + 1 : s.col;
        legal.push_back({s.row, s.col, s.dir,
                         valueOf(board, level, colour, matched, s.row, s.col, r1, c1, s.test)});
    }
    if (legal.empty()) return false;
    SwapValue best;
    for (const Candidate& k : legal) best = std::max(best, k.value);
    if (bestGoal) *bestGoal = best.goal;
    std::vector<const Candidate*> top;
    for (const Candidate& k : legal)
        if (!(k.value < best) && !(best < k.value)) top.push_back(&k);
    const Candidate& pick = *top[std::uniform_int_distribution<size_t>(0, top.size() - 1)(ties)];
    out = {pick.row, pick.col, pick.dir};
    return true;
}

int botCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto fail = [&err](const std::string& line) {
        err << kTool << line << '\n';
        return 1;
    };
    BotOptions o;
    std::string error;
    if (!parseBotOptions(args, o, error)) return fail(error);
    if (!o.catalogue.open(o.levelsFile, error)) return fail(error);
    std::vector<int> levels;
    if (o.all) {
        const int count = o.catalogue.count();
        if (count == 0) return fail("the catalogue '" + o.levelsFile + "' has no levels");
        for (int n = 1; n <= count; ++n) levels.push_back(n);
    } else {
        levels.push_back(o.level);
    }
    // Every level is checked before a play starts: one bad entry is one line.
    for (int n : levels)
        if (!o.catalogue.level(n, error)) return fail(error);

    std::vector<LevelReport> reports;
    for (int n : levels) {
        for (BotPolicy policy : o.policies) {
            std::vector<PlayOutcome> outcomes;
            const auto start = std::chrono::steady_clock::now();
            if (!runPlays(o, policy, n, outcomes, err, error)) return fail(error);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            reports.push_back(summarise(policy, n, outcomes, seconds));
        }
    }
    if (o.json)
        writeJson(reports, o, out);
    else
        writeTable(reports, o, out);
    return 0;
}
