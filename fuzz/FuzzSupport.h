#pragma once

// What every reader harness shares: the entry point libFuzzer calls, a quiet
// log (a bad input logs one line by design; thousands a second would drown
// the fuzzer's own report) and a scratch folder for readers that take a file.

#include "engine/base/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// Inputs longer than this are cut: the readers' files are a few kilobytes,
// and a longer input only makes each run slower without reaching new code.
constexpr size_t kMaxInput = 64 * 1024;

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size < kMaxInput ? size : kMaxInput);
}

// A command line as the lab's harnesses take it: the command on the first
// line, one argument on each line after it.
struct CommandLine {
    std::string command;
    std::vector<std::string> args;
};

inline CommandLine commandLine(const uint8_t* data, size_t size) {
    CommandLine out;
    std::istringstream lines(text(data, size));
    std::string line;
    std::getline(lines, out.command);
    while (std::getline(lines, line)) out.args.push_back(line);
    return out;
}

// Above every level: the log still reaches the sinks, but prints nothing
// (unless SWEETFALL_LOG asks for the lines, to see why an input is refused).
inline void quietLog() {
    if (std::getenv("SWEETFALL_LOG")) return;
    engine::Log::setMinLevel(
        static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
}

// A folder of this process's own under the system's temporary folder, made
// once and emptied on request.
inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path p = std::filesystem::temp_directory_path() /
                                  ("sweetfall-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchFolder(), ec);
        });
        return p;
    }();
    return folder;
}

inline void emptyScratch() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratchFolder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace fuzz
