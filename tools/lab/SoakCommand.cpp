/*
 * Runs many bot plays in parallel child processes and adds up how they ended. soakCommand hands
 * out the plays, forks a child for each and keeps at most `jobs` of them open; playInChild plays
 * one level and sends its result as one line of text through a pipe, and finish reads that line
 * and the exit status. Parent and child share nothing after the fork but the pipe, so the line's
 * format must stay the same in playInChild and finish. A child that ends without a proper line or
 * with a bad status counts as a crash, and the run goes on.
 */
#include "tools/lab/SoakCommand.h"

#include "game/board/BoardInvariants.h"
#include "game/level/Level.h"
#include "tools/lab/BotCommand.h"
#include "tools/lab/LabSession.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

bool parseSoakOptions(const std::vector<std::string>& args, SoakOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Each option takes a value, so a last argument standing alone is an error either way;
        // only the message depends on whether the option is known.
        if (i + 1 >= args.size()) {
            error = arg == "--levels" || arg == "--plays" || arg == "--seed" || arg == "--jobs"
                        ? arg + " needs a value"
                        : "soak does not know the option '" + arg + "'";
            return false;
        }
        const std::string& v = args[++i];
        // Wide enough for the full unsigned range of the seed. A number that parseInt refuses
        // falls through to the branch below that quotes the value.
        long long n = 0;
        if (arg == "--levels") {
            o.levelsFile = v;
        } else if (arg == "--plays" && parseInt(v, 1, INT_MAX, n)) {
            o.plays = static_cast<int>(n);
        } else if (arg == "--seed" && parseInt(v, 0, UINT_MAX, n)) {
            o.seed = static_cast<unsigned>(n);
        } else if (arg == "--jobs" && parseInt(v, 1, 1024, n)) {
            o.jobs = static_cast<int>(n);
        } else if (arg == "--plays" || arg == "--seed" || arg == "--jobs") {
            error = arg + " does not take '" + v + "'";
            return false;
        } else {
            error = "soak does not know the option '" + arg + "'";
            return false;
        }
    }
    // parseInt accepts no --plays below 1, so 0 here means that it was not given; the same holds
    // for --jobs below.
    if (o.levelsFile.empty() || o.plays == 0) {
        error = "soak needs --levels FILE and --plays K";
        return false;
    }
    // sysconf gives -1 when it cannot tell, which the max turns into one job.
    if (o.jobs == 0) o.jobs = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    return true;
}

namespace {

// What one play reports through its pipe: won, invariant lines, settled, set up.
struct SoakPlay {
    // `index` counts the plays of this one level, from 0.
    int level = 0, index = 0;
    unsigned seed = 0;
    bool reported = false, won = false, unsettled = false, setupFailed = false;
    int violations = 0;
    std::string firstViolation;
};

// The child's side: plays, checks after each move, writes one line and ends
// without running the parent's exit handlers.
[[noreturn]] void playInChild(const SoakOptions& o, SoakPlay p, int fd) {
    std::string error;
    std::unique_ptr<Level> level = o.catalogue.level(p.level, error);
    int violations = 0;
    std::string first;
    bool won = false, unsettled = false, setupFailed = !level;
    if (level) {
        const BotPlay play =
            playBot(*level, p.seed, LabClock::Fast, [&](LabSession& session, int move) {
                // Every broken invariant after every move is counted, so one lasting fault adds
                // up; only the first is kept as text, with its move.
                for (const std::string& line : BoardInvariants::check(session.board())) {
                    if (violations++ == 0) first = "move " + std::to_string(move) + ": " + line;
                }
            });
        won = play.won;
        // The two kinds of error are told apart by this wording alone: an error without it counts
        // as a failed set-up.
        unsettled = play.error.find("did not settle") != std::string::npos;
        setupFailed = !play.error.empty() && !unsettled;
    }
    std::ostringstream line;
    // Flags are written as 0 or 1 and the free text comes last, because it may hold spaces: "0 0 0
    // 2 move 5: ..." is a lost play with two violations.
    line << won << ' ' << unsettled << ' ' << setupFailed << ' ' << violations << ' ' << first
         << '\n';
    const std::string text = line.str();
    size_t done = 0;
    // write may take only part of the text or be interrupted by a signal, so it is repeated until
    // all is sent.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::_exit(0);
}

struct Running {
    SoakPlay play;
    FILE* pipe = nullptr;
};

// Reads the child's line and its end; false when it crashed (ended by a
// signal, a sanitizer's exit code, or without its line).
bool finish(pid_t pid, Running& r, std::string& how) {
    char buffer[2048];
    std::string line;
    // Blocks until the child has sent its line or closed its end. A line longer than the buffer
    // loses only the tail of its text, since the numbers come first.
    if (std::fgets(buffer, sizeof buffer, r.pipe)) line = buffer;
    std::fclose(r.pipe);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        how = "ended by signal " + std::to_string(WTERMSIG(status));
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        how = "exited with status " + std::to_string(WEXITSTATUS(status));
        return false;
    }
    std::istringstream in(line);
    SoakPlay& p = r.play;
    // The status alone is not enough: a child can exit with 0 and still have sent nothing.
    if (!(in >> p.won >> p.unsettled >> p.setupFailed >> p.violations)) {
        how = "ended without reporting";
        return false;
    }
    // What is left starts with the separating space, which is dropped; without violations that
    // leaves an empty string.
    std::getline(in, p.firstViolation);
    if (!p.firstViolation.empty() && p.firstViolation[0] == ' ') p.firstViolation.erase(0, 1);
    p.reported = true;
    return true;
}

}  // namespace

int soakCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto fail = [&err](const std::string& line) {
        err << "sweetfall-lab: " << line << '\n';
        return 1;
    };
    SoakOptions o;
    std::string error;
    if (!parseSoakOptions(args, o, error)) return fail(error);
    if (!o.catalogue.open(o.levelsFile, error)) return fail(error);
    // Levels are numbered from 1. All of them are loaded once before any play, so a bad level ends
    // the command here rather than failing in many children.
    const int levels = o.catalogue.count();
    if (levels == 0) return fail("'" + o.levelsFile + "' holds no levels");
    for (int n = 1; n <= levels; ++n)
        if (!o.catalogue.level(n, error)) return fail(error);

    const auto start = std::chrono::steady_clock::now();
    auto lastProgress = start;
    int wins = 0, crashes = 0, violations = 0, unsettled = 0, setupFailures = 0, done = 0;
    std::map<pid_t, Running> running;
    int next = 0;
    while (next < o.plays || !running.empty()) {
        while (next < o.plays && static_cast<int>(running.size()) < o.jobs) {
            SoakPlay p;
            // Goes round the catalogue, so the plays per level differ by one at most. With 3
            // levels, `next` = 4 gives level 2, index 1.
            p.level = next % levels + 1;
            p.index = next / levels;
            p.seed = playSeed(o.seed, p.level, p.index);
            ++next;
            // The parent must close its writing end before the next fork. Otherwise it, and later
            // children that inherit it, would hold the pipe open, and finish would wait for an end
            // that does not come when a child crashes.
            int fds[2];
            if (::pipe(fds) != 0) return fail("cannot open a pipe to a play");
            // fork copies unwritten stdio buffers, so they are emptied first; otherwise the child
            // could write the same text again.
            std::fflush(nullptr);
            const pid_t pid = ::fork();
            if (pid < 0) return fail("cannot start a play's process");
            if (pid == 0) {
                ::close(fds[0]);
                playInChild(o, p, fds[1]);
            }
            ::close(fds[1]);
            running[pid] = Running{p, ::fdopen(fds[0], "r")};
        }
        // The oldest play first: its line comes when it ends.
        auto it = running.begin();
        // The map is ordered by process id, so this is the lowest one running. finish waits for it
        // while the others play on, their lines kept in their pipes.
        std::string how;
        Running r = it->second;
        const pid_t pid = it->first;
        running.erase(it);
        ++done;
        if (!finish(pid, r, how)) {
            ++crashes;
            err << "crash: level " << r.play.level << ", play " << r.play.index << " (seed "
                << r.play.seed << ") " << how << '\n';
            // A crashed play has no result to add, but it is already in `done`.
            continue;
        }
        wins += r.play.won;
        unsettled += r.play.unsettled;
        setupFailures += r.play.setupFailed;
        violations += r.play.violations;
        if (r.play.violations > 0)
            err << "invariants: level " << r.play.level << ", play " << r.play.index << " (seed "
                << r.play.seed << "), " << r.play.violations << " broken, first after "
                << r.play.firstViolation << '\n';
        if (r.play.unsettled)
            err << "unsettled: level " << r.play.level << ", play " << r.play.index << " (seed "
                << r.play.seed << ")\n";
        if (r.play.setupFailed)
            err << "set-up failed: level " << r.play.level << ", play " << r.play.index << '\n';
        const auto now = std::chrono::steady_clock::now();
        if (now - lastProgress > std::chrono::seconds(2)) {
            lastProgress = now;
            err << "soak: " << done << "/" << o.plays << " plays\r" << std::flush;
        }
    }
    // Progress lines end in a carriage return and overwrite each other; the line break is needed
    // only if one was written.
    if (lastProgress != start) err << '\n';
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out << "{\"levels\":" << levels << ",\"plays\":" << done << ",\"wins\":" << wins
        << ",\"crashes\":" << crashes << ",\"invariantViolations\":" << violations
        << ",\"unsettled\":" << unsettled << ",\"setupFailures\":" << setupFailures
        << ",\"seed\":" << o.seed << ",\"seconds\":" << seconds << "}\n";
    return crashes + violations + unsettled + setupFailures > 0 ? 1 : 0;
}
