/*
 * Turns win rates into a line chart saved as a PNG. plotCommand gets a JSON report, either from a
 * file or by running botCommand in this same process with its output caught in a string.
 * readBotReport sorts the report's levels into one series per policy, and draw paints the series
 * on a Canvas, whose image is then saved. What draw paints later covers or tints what is already
 * there, so the order of its steps is the stacking order. It needs at least one point to find its
 * range of levels, which readBotReport ensures by refusing a report without levels.
 */
#include "tools/lab/PlotCommand.h"

#include "engine/render/Image.h"
#include "tools/lab/BotCommand.h"
#include "tools/lab/BotPolicy.h"
#include "tools/lab/LabSession.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>

namespace {

constexpr const char* kTool = "sweetfall-lab: ";

// A 5 × 7 pixel font for the axis numbers and the legend: each glyph is
// seven rows, the top first, the leftmost pixel the highest of five bits.
struct Glyph {
    char c;
    uint8_t rows[7];
};
// A character without a glyph here is drawn as a gap: the space, capitals, and the letters j, q, x
// and z. A row of 12 is 01100 in bits, so it lights the second and third columns.
constexpr Glyph kFont[] = {
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'%', {24, 25, 2, 4, 8, 19, 3}},     {'.', {0, 0, 0, 0, 0, 12, 12}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {'(', {2, 4, 8, 8, 8, 4, 2}},
    {')', {8, 4, 2, 2, 2, 4, 8}},        {',', {0, 0, 0, 0, 12, 4, 8}},
    {'a', {0, 0, 14, 1, 15, 17, 15}},    {'b', {16, 16, 22, 25, 17, 17, 30}},
    {'c', {0, 0, 14, 16, 16, 17, 14}},   {'d', {1, 1, 13, 19, 17, 17, 15}},
    {'e', {0, 0, 14, 17, 31, 16, 14}},   {'f', {6, 9, 8, 28, 8, 8, 8}},
    {'g', {0, 0, 15, 17, 15, 1, 14}},   {'h', {16, 16, 22, 25, 17, 17, 17}},
    {'i', {4, 0, 12, 4, 4, 4, 14}},      {'k', {16, 16, 18, 20, 24, 20, 18}},
    {'l', {12, 4, 4, 4, 4, 4, 14}},      {'m', {0, 0, 26, 21, 21, 17, 17}},
    {'n', {0, 0, 22, 25, 17, 17, 17}},   {'o', {0, 0, 14, 17, 17, 17, 14}},
    {'p', {0, 0, 30, 17, 30, 16, 16}},   {'r', {0, 0, 22, 25, 16, 16, 16}},
    {'s', {0, 0, 14, 16, 14, 1, 30}},    {'t', {8, 8, 28, 8, 8, 9, 6}},
    {'u', {0, 0, 17, 17, 17, 19, 13}},   {'v', {0, 0, 17, 17, 17, 10, 4}},
    {'w', {0, 0, 17, 17, 21, 21, 10}},   {'y', {0, 0, 17, 17, 15, 1, 14}},
};

struct Colour {
    uint8_t r, g, b;
};
// One colour per policy, in the order the bot knows them; more series than
// colours take them again.
constexpr Colour kSeriesColours[] = {{31, 119, 180}, {230, 120, 20}, {44, 160, 44}, {150, 60, 170}};
constexpr Colour kInk = {40, 40, 40};
constexpr Colour kGrid = {220, 220, 220};

// The margins leave a plot area of 1110 × 404 pixels. The left one must hold the widest label:
// "100%" takes 48 pixels and stands 10 away from the axis, so it starts at x = 12.
constexpr int kWidth = 1200, kHeight = 520;
constexpr int kLeft = 70, kRight = 20, kTop = 60, kBottom = 56;
constexpr int kTextScale = 2;

class Canvas {
public:
    Canvas(int w, int h) {
        image_.width = w;
        image_.height = h;
        // Filling every byte with 255 gives opaque white. The cast comes first so that the whole
        // product is computed in size_t, not in int.
        image_.rgba.assign(size_t(w) * h * 4, 255);
    }
    // `alpha` of 255 covers; less blends over what is there.
    void dot(int x, int y, Colour c, int alpha = 255) {
        // Clipping is done here for every shape, so box, line and text may run over the edges of
        // the picture.
        if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
        uint8_t* p = &image_.rgba[(size_t(y) * image_.width + x) * 4];
        // A weighted mean, rounded down: red 31 at alpha 60 over white gives (31 * 60 + 255 * 195)
        // / 255 = 202.
        p[0] = uint8_t((c.r * alpha + p[0] * (255 - alpha)) / 255);
        p[1] = uint8_t((c.g * alpha + p[1] * (255 - alpha)) / 255);
        p[2] = uint8_t((c.b * alpha + p[2] * (255 - alpha)) / 255);
        p[3] = 255;
    }
    // Both corners are included, so equal corners paint one pixel, and a second corner left of or
    // above the first paints nothing.
    void box(int x0, int y0, int x1, int y1, Colour c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) dot(x, y, c);
    }
    // A line `width` pixels thick.
    void line(double x0, double y0, double x1, double y1, Colour c, int width) {
        // One step per pixel along the longer axis leaves no gaps. The minimum of 1 keeps the
        // division by `steps` valid when both ends are the same point.
        const int steps =
            std::max(1, int(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))));
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            const int x = int(std::lround(x0 + (x1 - x0) * t)),
                      y = int(std::lround(y0 + (y1 - y0) * t));
            // A square stamp at each step: width 1 covers x alone, width 2 covers x - 1 and x.
            // Neighbouring stamps overlap, which shows no marks only because box paints at full
            // alpha.
            box(x - width / 2, y - width / 2, x - width / 2 + width - 1, y - width / 2 + width - 1,
                c);
        }
    }
    // Text from (x, y), its top left; the width it took.
    int text(int x, int y, const std::string& s, Colour c) {
        const int start = x;
        for (char ch : s) {
            for (const Glyph& g : kFont) {
                if (g.c != ch) continue;
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (g.rows[row] & (16 >> col))
                            box(x + col * kTextScale, y + row * kTextScale,
                                x + (col + 1) * kTextScale - 1, y + (row + 1) * kTextScale - 1, c);
            }
            // Five columns and one of space, 12 pixels in all, whether or not a glyph was found.
            // textWidth relies on the same step, so the two must change together.
            x += 6 * kTextScale;
        }
        return x - start;
    }
    static int textWidth(const std::string& s) { return int(s.size()) * 6 * kTextScale; }
    const engine::Image& image() const { return image_; }

private:
    engine::Image image_;
};

void draw(const std::vector<PlotSeries>& series, Canvas& canvas) {
    int first = INT_MAX, last = INT_MIN;
    for (const PlotSeries& s : series)
        for (const PlotPoint& p : s.points) {
            first = std::min(first, p.level);
            last = std::max(last, p.level);
        }
    const int plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    // Level to x. For levels 1 to 31, level 16 lands at 70 + 15 * 1110 / 30 = 625; a single level
    // is centred, which also avoids dividing by zero.
    auto px = [&](double level) {
        return last == first ? kLeft + plotW / 2.0
                             : kLeft + (level - first) * plotW / double(last - first);
    };
    // Rate to y, turned over because y grows downwards: 1 is the top edge at 60, 0.5 is 262 and 0
    // is the bottom edge at 464.
    auto py = [&](double rate) { return kTop + (1 - rate) * plotH; };
    // The grid: every 25 % across, every tenth level down.
    for (int q = 0; q <= 4; ++q) {
        const int y = int(std::lround(py(q / 4.0)));
        canvas.line(kLeft, y, kLeft + plotW, y, kGrid, 1);
        const std::string label = std::to_string(q * 25) + "%";
        canvas.text(kLeft - 10 - Canvas::textWidth(label), y - 7, label, kInk);
    }
    // The spacing widens with the range to keep the labels apart: levels 1 to 50 span 49 and get a
    // tick every 10, levels 1 to 20 every 5, levels 1 to 8 each.
    const int tick = last - first >= 40 ? 10 : last - first >= 10 ? 5 : 1;
    for (int level = first; level <= last; ++level) {
        // The first level is marked even when it is no multiple of the tick, so levels 1 to 50
        // show 1, 10, 20 and so on.
        if (level != first && level % tick != 0) continue;
        const int x = int(std::lround(px(level)));
        canvas.line(x, kTop, x, kTop + plotH, kGrid, 1);
        const std::string label = std::to_string(level);
        canvas.text(x - Canvas::textWidth(label) / 2, kTop + plotH + 8, label, kInk);
    }
    canvas.line(kLeft, kTop + plotH, kLeft + plotW, kTop + plotH, kInk, 1);
    canvas.line(kLeft, kTop, kLeft, kTop + plotH, kInk, 1);
    const std::string axis = "level";
    canvas.text(kLeft + plotW / 2 - Canvas::textWidth(axis) / 2, kHeight - 22, axis, kInk);
    // Each series: its 95 % interval as a light band, then its rates as a line.
    for (size_t i = 0; i < series.size(); ++i) {
        const Colour c = kSeriesColours[i % std::size(kSeriesColours)];
        const auto& pts = series[i].points;
        for (size_t k = 0; k < pts.size(); ++k) {
            // The band between this level and the next, filled column by column.
            const PlotPoint& a = pts[k];
            // The last point is paired with itself, which gives a band one column wide; without it
            // a series of one level would show no interval.
            const PlotPoint& b = k + 1 < pts.size() ? pts[k + 1] : pts[k];
            const int x0 = int(std::lround(px(a.level))), x1 = int(std::lround(px(b.level)));
            // The column at x1 is left to the next pair, since blending it twice would make a
            // darker stripe there. The max keeps one column when both ends share an x.
            for (int x = x0; x <= std::max(x0, x1 - 1); ++x) {
                const double t = x1 == x0 ? 0 : double(x - x0) / (x1 - x0);
                const double low = a.low + (b.low - a.low) * t,
                             high = a.high + (b.high - a.high) * t;
                // The upper bound comes first because the higher rate has the smaller y.
                for (int y = int(std::lround(py(high))); y <= int(std::lround(py(low))); ++y)
                    canvas.dot(x, y, c, 60);
            }
        }
        for (size_t k = 0; k + 1 < pts.size(); ++k)
            canvas.line(px(pts[k].level), py(pts[k].rate), px(pts[k + 1].level),
                        py(pts[k + 1].rate), c, 2);
        for (const PlotPoint& p : pts) {
            const int x = int(std::lround(px(p.level))), y = int(std::lround(py(p.rate)));
            canvas.box(x - 2, y - 2, x + 2, y + 2, c);
        }
    }
    // The title and the legend above the plot.
    int x = kLeft;
    // Each piece moves x on by the width it took. The title's 40 characters take 480 pixels, so
    // the first swatch starts at 70 + 480 + 30 = 580.
    x += canvas.text(x, 16, "win rate per level, 95 % interval shaded", kInk) + 30;
    for (size_t i = 0; i < series.size(); ++i) {
        const Colour c = kSeriesColours[i % std::size(kSeriesColours)];
        canvas.box(x, 18, x + 24, 28, c);
        x += 32;
        x += canvas.text(x, 16, series[i].policy, kInk) + 24;
    }
}

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace

bool readBotReport(const std::string& json, std::vector<PlotSeries>& out, std::string& error) {
    // On failure `out` may keep the series read so far. The error texts are the second half of a
    // sentence, as plotCommand puts the report's name before them.
    out.clear();
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("levels") ||
        !doc["levels"].IsArray()) {
        error = "is not a report of bot --json";
        return false;
    }
    for (const auto& l : doc["levels"].GetArray()) {
        // Each member is tested for presence and type before it is read, because RapidJSON's
        // operator[] and getters assert on a missing member or a wrong type.
        if (!l.IsObject() || !l.HasMember("level") || !l["level"].IsInt() ||
            !l.HasMember("winRate") || !l["winRate"].IsNumber() || !l.HasMember("winRate95") ||
            !l["winRate95"].IsArray() || l["winRate95"].Size() != 2 ||
            !l["winRate95"][0].IsNumber() || !l["winRate95"][1].IsNumber()) {
            error = "has a level without \"level\", \"winRate\" and \"winRate95\"";
            return false;
        }
        // A level that names no policy counts as greedy, which is also plotCommand's default.
        const std::string policy =
            l.HasMember("policy") && l["policy"].IsString() ? l["policy"].GetString() : "greedy";
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const PlotSeries& s) { return s.policy == policy; });
        // insert may move the vector's storage, so `it` is taken anew from its result.
        if (it == out.end()) it = out.insert(out.end(), PlotSeries{policy, {}});
        // Rates and bounds are held within 0 to 1, which keeps the curve and its band inside the
        // plot area.
        const double clampRate = std::clamp(l["winRate"].GetDouble(), 0.0, 1.0);
        it->points.push_back({l["level"].GetInt(), clampRate,
                              std::clamp(l["winRate95"][0].GetDouble(), 0.0, 1.0),
                              std::clamp(l["winRate95"][1].GetDouble(), 0.0, 1.0)});
    }
    if (out.empty()) {
        error = "has no levels";
        return false;
    }
    // The report may list levels in any order, but draw joins neighbouring points and fills its
    // bands from left to right.
    for (PlotSeries& s : out)
        std::sort(s.points.begin(), s.points.end(),
                  [](const PlotPoint& a, const PlotPoint& b) { return a.level < b.level; });
    return true;
}

int plotCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto fail = [&err](const std::string& line) {
        err << kTool << line << '\n';
        return 1;
    };
    std::string levels, report, outFile, policies = "greedy", plays, seed = "1", jobs;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Every option takes a value, so one lookup of its target string serves them all. A
        // repeated option keeps its last value.
        std::string* into = arg == "--levels"   ? &levels
                            : arg == "--report" ? &report
                            : arg == "--out"    ? &outFile
                            : arg == "--policy" ? &policies
                            : arg == "--plays"  ? &plays
                            : arg == "--seed"   ? &seed
                            : arg == "--jobs"   ? &jobs
                                                : nullptr;
        if (!into) return fail("plot does not know the option '" + arg + "'");
        if (i + 1 >= args.size()) return fail(arg + " needs a value");
        *into = args[++i];
    }
    // The equality is true when both sources are given or neither is, so exactly one must be
    // there.
    if (outFile.empty() || levels.empty() == report.empty() || (!levels.empty() && plays.empty()))
        return fail(
            "plot needs --out FILE.png and either --levels FILE --plays K or --report FILE");
    std::string json, error;
    if (!report.empty()) {
        if (!readFile(report, json)) return fail("cannot read '" + report + "'");
    } else {
        // The bot checks its own options and says what is wrong with them.
        std::vector<std::string> bot = {"--levels", levels, "--all",  "--plays",  plays,
                                        "--seed",   seed,   "--json", "--policy", policies};
        // Passed on only when given, so that the bot otherwise picks its own number of jobs.
        if (!jobs.empty()) {
            bot.push_back("--jobs");
            bot.push_back(jobs);
        }
        // The report is caught here and does not reach `out`, while the bot's messages go straight
        // to `err`; that is why a failure adds no line of its own.
        std::ostringstream botOut;
        if (botCommand(bot, botOut, err) != 0) return 1;
        json = botOut.str();
    }
    std::vector<PlotSeries> series;
    if (!readBotReport(json, series, error))
        return fail("'" + (report.empty() ? std::string("the bot's report") : report) + "' " +
                    error);
    Canvas canvas(kWidth, kHeight);
    draw(series, canvas);
    if (!canvas.image().savePng(outFile)) return fail("cannot write '" + outFile + "'");
    // The number of levels is that of the first series alone. readBotReport has made sure there is
    // one.
    out << outFile << ": " << series.size() << (series.size() == 1 ? " policy, " : " policies, ")
        << series[0].points.size() << " levels\n";
    return 0;
}
