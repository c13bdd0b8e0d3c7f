/*
 * Sends each line to stderr and to the registered sinks, each with its own lowest level. One
 * process-wide state holds the levels and sinks behind a mutex, so lines from several threads do
 * not mix. Changes to either also refresh an atomic copy of the lowest level in use, which lets
 * callers skip building unwanted lines without taking the lock.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace engine {
namespace {

struct LogSink {
    Log::Sink sink;
    LogLevel from;
};

struct LogState {
    std::mutex mutex;
    LogLevel minLevel = LogLevel::Info;
    int nextSink = 1;
    std::map<int, LogSink> sinks;
    // The lowest level anything takes (stderr or a sink), kept for wants()
    // to read without the lock.
    std::atomic<int> lowestWanted{static_cast<int>(LogLevel::Info)};
    LogState() {
        // Any other value, or none, leaves the level at Info.
        if (const char* env = std::getenv("SWEETFALL_LOG")) {
            std::string v = env;
            if (v == "debug") minLevel = LogLevel::Debug;
            if (v == "warning") minLevel = LogLevel::Warning;
            if (v == "error") minLevel = LogLevel::Error;
        }
        lowestWanted = static_cast<int>(minLevel);
    }
    // Under the lock, after any change of the level or the sinks.
    void noteWanted() {
        int lowest = static_cast<int>(minLevel);
        // With minLevel at Error (3) and a sink from Debug (0) the result is 0, so debug lines are
        // still built for that sink.
        for (const auto& [id, s] : sinks) lowest = std::min(lowest, static_cast<int>(s.from));
        lowestWanted = lowest;
    }
};

LogState& state() {
    static LogState* s = new LogState();  // outlives static destructors that log
    return *s;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void Log::write(LogLevel level, const std::string& line) {
    LogState& s = state();
    // The lock is held while the sinks run and is not recursive, so a sink must not log or add or
    // remove sinks itself.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (level >= s.minLevel) std::fprintf(stderr, "[%s] %s\n", levelName(level), line.c_str());
    for (auto& [id, sink] : s.sinks)
        if (level >= sink.from) sink.sink(level, line);
}

void Log::writef(LogLevel level, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 1023 characters plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    write(level, buffer);
}

void Log::setMinLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().minLevel = level;
    state().noteWanted();
}

bool Log::wants(LogLevel level) {
    // Relaxed order is enough: this is only a hint, and write() compares the levels again under
    // the lock.
    return static_cast<int>(level) >= state().lowestWanted.load(std::memory_order_relaxed);
}

LogLevel Log::minLevel() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().minLevel;
}

int Log::addSink(Sink sink, LogLevel from) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    int id = s.nextSink++;
    s.sinks.emplace(id, LogSink{std::move(sink), from});
    s.noteWanted();
    return id;
}

void Log::removeSink(int id) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().sinks.erase(id);
    state().noteWanted();
}

LogCapture::LogCapture()
    : sink_(Log::addSink([this](LogLevel, const std::string& line) { lines_.push_back(line); })) {}

// The sink writes to lines_ through this object, so it has to be gone before lines_ is destroyed.
// Removal takes the lock and so waits for a write in progress.
LogCapture::~LogCapture() {
    Log::removeSink(sink_);
}

size_t LogCapture::count(const std::string& fragment) const {
    size_t n = 0;
    for (const auto& line : lines_)
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
