#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `sweetfall-lab plot` (docs/lab.md): the difficulty curve of a catalogue,
// the bot's win rate per level with its 95 % interval, one line per policy,
// drawn into a PNG.
int plotCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// One policy's measured rate on one level, as `bot --json` reports it.
struct PlotPoint {
    int level = 0;
    double rate = 0, low = 0, high = 0;
};
struct PlotSeries {
    std::string policy;
    std::vector<PlotPoint> points;  // by level
};

// The series of a `bot --json` report, one per policy in the order they
// first appear; false with one line in `error` when it is not such a report.
bool readBotReport(const std::string& json, std::vector<PlotSeries>& out, std::string& error);
