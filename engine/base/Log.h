#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// The engine's debug log. Lines go to stderr (from minLevel up) and to any
// capture sinks, so a test can assert on the one line a bad input must produce.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void write(LogLevel level, const std::string& line);
    static void debug(const std::string& line) { write(LogLevel::Debug, line); }
    static void info(const std::string& line) { write(LogLevel::Info, line); }
    static void warning(const std::string& line) { write(LogLevel::Warning, line); }
    static void error(const std::string& line) { write(LogLevel::Error, line); }

    // printf-style convenience for the game's format strings.
    static void writef(LogLevel level, const char* format, ...)
        __attribute__((format(printf, 2, 3)));

    static void setMinLevel(LogLevel level);
    static LogLevel minLevel();
    // A sink gets every line from `from` up.
    static int addSink(Sink sink, LogLevel from = LogLevel::Debug);
    static void removeSink(int id);
    // Whether a line of `level` would go anywhere: callers on hot paths test
    // this before they build one.
    static bool wants(LogLevel level);
};

// Records every line written while it lives; the stderr echo stays as set.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // Lines containing the fragment.
    size_t count(const std::string& fragment) const;
    bool contains(const std::string& fragment) const { return count(fragment) > 0; }
    void clear() { lines_.clear(); }

private:
    int sink_;
    std::vector<std::string> lines_;
};

}  // namespace engine
