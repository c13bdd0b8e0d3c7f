/*
 * Turns policy names into values and back, and picks swaps for the random and lookahead policies.
 * For a lookahead move, a child process per legal swap measures the goals, plays the swap until
 * the board settles, measures again and sends four numbers back through a pipe as one text line.
 * The parent handles the swaps one after another, so its own board and rand() state stay
 * untouched, then draws among the equal best. Separately, bestShare sums up finished plays.
 */
#include "tools/lab/BotPolicy.h"

#include "game/board/Board.h"
#include "game/hud/TargetBar.h"
#include "game/level/Level.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <tuple>

namespace {

// Both policyName and parsePolicies search this table. The error text in parsePolicies spells the
// names out again, so a new row needs that text extended too.
constexpr struct {
    BotPolicy policy;
    const char* name;
} kPolicies[] = {
    {BotPolicy::Greedy, "greedy"},
    {BotPolicy::Random, "random"},
    {BotPolicy::Lookahead, "lookahead"},
};

int specialWorth(int id) {
    if (isRainbowId(id)) return 3;
    if (isBombId(id)) return 2;
    return isLineId(id) || isFlyId(id) ? 1 : 0;
}

// What the board and goals stand at, before or after a swap.
struct Standing {
    int remaining[Level::kMaxTargets] = {};
    int points = 0;
};

Standing standingOf(const Level& level) {
    Standing s;
    for (int i = 0; i < level.targetCount && i < Level::kMaxTargets; ++i)
        s.remaining[i] = level.remainingTargets[i].count;
    if (const TargetBar* bar = TargetBar::getInstance()) s.points = bar->score;
    return s;
}

// Runs in the child, once the board has settled; `before` must have been taken ahead of the swap.
LookaheadValue valueAfter(Board& board, const Level& level, const Standing& before) {
    LookaheadValue v;
    v.won = board.result == PlayResult::Won;
    const Standing after = standingOf(level);
    // Each goal weighs by its own size, so ten of a goal of ten count as
    // much as fifty of a goal of fifty.
    double progress = 0;
    for (int i = 0; i < level.targetCount && i < Level::kMaxTargets; ++i) {
        const int total = level.targets[i].count;
        // Skips goals already met before the swap, and keeps a zero count out of the division
        // below.
        if (total <= 0 || before.remaining[i] <= 0) continue;
        progress += double(before.remaining[i] - after.remaining[i]) / total;
    }
    // Rounding to whole millionths lets equal progress compare as equal. Clearing 2 of a goal of
    // 10 and 10 of a goal of 50 adds 0.2 each, giving 400000.
    v.progress = std::llround(progress * 1e6);
    // This counts the specials standing on the board, not the gain; every swap of a move starts
    // from the same board, so the ranking is the same.
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c)
            if (const CandySprite* piece = board.pieceAt(r, c))
                v.specials += specialWorth(piece->type);
    v.points = after.points - before.points;
    return v;
}

bool readAll(int fd, std::string& text) {
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(buffer, static_cast<size_t>(n));
    }
}

// One swap on a copy of this process; the lowest value when the copy fails.
LookaheadValue playOut(LabSession& session, const Level& level, const LegalSwap& swap,
                       unsigned lookSeed) {
    // The default progress of -1 ranks below a settled swap that moved no goal, which scores 0.
    LookaheadValue worst;
    int fds[2];
    if (::pipe(fds) != 0) return worst;
    // Flushes stdio before the fork, or text still buffered would be duplicated in the child and
    // could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return worst;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const Standing before = standingOf(level);
        std::srand(lookSeed);
        session.swap(swap.row, swap.col, swap.dir);
        // When the board does not settle nothing is written, so the parent fails to parse the
        // empty text and returns `worst`.
        if (session.settle()) {
            const LookaheadValue v = valueAfter(session.board(), level, before);
            char line[96];
            const int n = std::snprintf(line, sizeof line, "%d %lld %d %d\n", v.won ? 1 : 0,
                                        v.progress, v.specials, v.points);
            // A write may take only part of the line or be interrupted by a signal, so it goes on
            // from `done`.
            for (int done = 0; done < n;) {
                const ssize_t w = ::write(fds[1], line + done, static_cast<size_t>(n - done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) break;
                done += static_cast<int>(w);
            }
        }
        // The copy leaves without tearing the scene down: the parent owns it.
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    // The read ends only when no write end is open, which is why the parent closes its own first.
    const bool read = readAll(fds[0], text);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return worst;
    std::istringstream in(text);
    LookaheadValue v;
    int won = 0;
    if (!(in >> won >> v.progress >> v.specials >> v.points)) return worst;
    v.won = won != 0;
    return v;
}

}  // namespace

const char* policyName(BotPolicy policy) {
    for (const auto& p : kPolicies)
        if (p.policy == policy) return p.name;
    return "greedy";
}

// Keeps the order given. An empty name, as in "greedy," or an empty text, matches no row and is an
// error.
bool parsePolicies(const std::string& text, std::vector<BotPolicy>& out, std::string& error) {
    out.clear();
    std::string::size_type start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        const std::string name =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        bool known = false;
        for (const auto& p : kPolicies) {
            if (name != p.name) continue;
            known = true;
            if (std::find(out.begin(), out.end(), p.policy) != out.end()) {
                error = "--policy names '" + name + "' twice";
                return false;
            }
            out.push_back(p.policy);
        }
        if (!known) {
            error =
                "--policy expects greedy, random or lookahead (or a list of them joined by "
                "commas), not '" +
                text + "'";
            return false;
        }
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

const LegalSwap& pickRandomSwap(const std::vector<LegalSwap>& legal, std::mt19937& ties) {
    // The bounds are inclusive, hence size minus one; an empty list would wrap that around.
    return legal[std::uniform_int_distribution<size_t>(0, legal.size() - 1)(ties)];
}

bool LookaheadValue::operator<(const LookaheadValue& o) const {
    return std::tie(won, progress, specials, points) <
           std::tie(o.won, o.progress, o.specials, o.points);
}

size_t chooseLookaheadSwap(LabSession& session, const Level& level,
                           const std::vector<LegalSwap>& legal, unsigned lookSeed,
                           std::mt19937& ties) {
    std::vector<LookaheadValue> values;
    values.reserve(legal.size());
    for (const LegalSwap& s : legal) values.push_back(playOut(session, level, s, lookSeed));
    const LookaheadValue best = *std::max_element(values.begin(), values.end());
    std::vector<size_t> top;
    // Neither value being less means a tie. `best` is a copy of one entry, so `top` has at least
    // one index.
    for (size_t i = 0; i < values.size(); ++i)
        if (!(values[i] < best) && !(best < values[i])) top.push_back(i);
    return top[std::uniform_int_distribution<size_t>(0, top.size() - 1)(ties)];
}

unsigned lookaheadSeed(unsigned playSeed, int move) {
    // The play's seed fills the high half and the move number the low half, so different pairs
    // stay distinct until the final cut to 32 bits.
    uint64_t z = (uint64_t(playSeed) << 32) ^ uint64_t(move) ^ 0x6c6f6f6bull;
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<unsigned>((z ^ (z >> 31)) & 0xffffffffu);
}

BestShare bestShare(const std::vector<int>& movesLeft, double share) {
    BestShare b;
    if (movesLeft.empty()) return b;
    std::vector<int> ranked = movesLeft;
    std::sort(ranked.begin(), ranked.end(), std::greater<int>());
    // The small subtraction absorbs floating-point excess: 0.07 of 100 plays comes out just above
    // 7 and would otherwise round up to 8.
    b.plays = std::max(1, static_cast<int>(std::ceil(share * ranked.size() - 1e-9)));
    long long left = 0;
    for (int i = 0; i < b.plays; ++i) {
        // Losses sort last, so the first one ends the count. For 5, -1, 3, -1 and a share of 0.75,
        // three plays are taken, two are wins, the rate is 2/3 and the mean 4.
        if (ranked[i] < 0) break;
        ++b.wins;
        left += ranked[i];
    }
    b.winRate = double(b.wins) / b.plays;
    b.movesLeftOnWins = b.wins ? double(left) / b.wins : 0;
    return b;
}
