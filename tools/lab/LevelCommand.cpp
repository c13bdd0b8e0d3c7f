/*
 * Turns a text source of boards into catalogue JSON, either as a catalogue of its own or spliced
 * into the text of an existing one. parseSource cuts the source into SourceLevel records and
 * checks the keywords' values; levelCommand then checks that the level numbers follow on, has
 * TextBoard read each board and write its entry, and passes that through pretty for the layout.
 * Nothing is written to `out` before every level has passed, so a failed run prints no partial
 * catalogue.
 */
#include "tools/lab/LevelCommand.h"

#include "game/board/TextBoard.h"
#include "game/level/Level.h"
#include "tools/lab/LabSession.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <ostream>
#include <sstream>

namespace {

constexpr const char* kTool = "sweetfall-lab level: ";

// One block of the source. The board stays plain text until levelCommand gives it to TextBoard,
// which is why `line` is kept: a problem found that late is still reported at the block's first
// line.
struct SourceLevel {
    int number = 0;
    int line = 0;  // of its "level" line
    TextBoardOptions options;
    std::string board;
};

// Binary mode leaves the line ends as they are, so a catalogue copied through levelCommand keeps
// its own. An empty file is no failure: it gives an empty text.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// Splits on any white space, so indentation and the carriage return of a CRLF line drop out; a
// blank line gives an empty list.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The source (docs/lab.md, "level"): blocks of keyword lines, each ended by
// its board between "board" and "end"; '#' starts a comment line.
bool parseSource(const std::string& file, const std::string& text, std::vector<SourceLevel>& out,
                 std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    SourceLevel* current = nullptr;
    bool inBoard = false;
    auto fail = [&](const std::string& why) {
        error = file + ":" + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (inBoard) {
            // Compared as words, so an indented `end` closes the board too. Until then every line
            // is board text, kept with its line break: blank lines, '#' lines and keywords have no
            // meaning of their own here.
            if (words(line) == std::vector<std::string>{"end"}) {
                inBoard = false;
                continue;
            }
            current->board += line + "\n";
            continue;
        }
        const std::vector<std::string> w = words(line);
        if (w.empty() || w[0][0] == '#') continue;
        long long value = 0;
        if (w[0] == "level") {
            if (w.size() != 2 || !parseInt(w[1], 1, 9999, value))
                return fail("'level' wants one level number");
            // Growing the list may move its records, so `current` is taken again from the end
            // after each push.
            out.push_back({});
            current = &out.back();
            current->number = static_cast<int>(value);
            current->line = lineNo;
            current->options.number = current->number;
            continue;
        }
        if (!current) return fail("'" + w[0] + "' before the first 'level' line");
        TextBoardOptions& o = current->options;
        if (w[0] == "moves") {
            if (w.size() != 2 || !parseInt(w[1], 1, 999, value))
                return fail("'moves' wants one count from 1 to 999");
            o.moveCount = static_cast<int>(value);
        } else if (w[0] == "colours") {
            if (w.size() != 2 || !parseInt(w[1], 1, Level::kAllColors, value))
                return fail("'colours' wants one colour mask from 1 to 63");
            o.colorMask = static_cast<int>(value);
        } else if (w[0] == "source") {
            if (w.size() != 2 || !parseInt(w[1], 0, 999, value))
                return fail("'source' wants one piece identifier");
            o.candySource = static_cast<int>(value);
        } else if (w[0] == "scores") {
            if (w.size() != 1 + Level::kStarCount) return fail("'scores' wants three scores");
            for (int i = 0; i < Level::kStarCount; ++i) {
                if (!parseInt(w[1 + i], 0, 100000000, value))
                    return fail("'scores' wants three scores");
                o.scores[i] = static_cast<int>(value);
            }
        } else if (w[0] == "goals") {
            if (w.size() < 2 || w.size() > 1 + Level::kMaxTargets)
                return fail("'goals' wants one to three goals, each IDENTIFIER:COUNT");
            for (size_t i = 1; i < w.size(); ++i) {
                // Both halves must be whole numbers: `12:30` splits at position 2 into 12 and 30,
                // while `12:30:5` fails because parseInt refuses `30:5`. The word count tested
                // above keeps i - 1 below Level::kMaxTargets.
                const size_t colon = w[i].find(':');
                long long id = 0, count = 0;
                if (colon == std::string::npos || !parseInt(w[i].substr(0, colon), 0, 999, id) ||
                    !parseInt(w[i].substr(colon + 1), 1, 9999, count))
                    return fail("a goal is IDENTIFIER:COUNT, not '" + w[i] + "'");
                o.targets[i - 1] = {static_cast<int>(id), static_cast<int>(count)};
            }
        } else if (w[0] == "board") {
            inBoard = true;
        } else {
            return fail("there is no keyword '" + w[0] + "'");
        }
    }
    // After the loop lineNo is that of the last line, or 0 for an empty source, and the two errors
    // below are reported there.
    if (inBoard)
        return fail("the board of level " + std::to_string(current->number) + " has no 'end' line");
    if (out.empty()) return fail("no 'level' line");
    return true;
}

// Writes the value without white space first, then adds the spaces in a second pass over the
// characters: [3,0,12] becomes [3, 0, 12].
std::string compact(const rapidjson::Value& v) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    v.Accept(writer);
    std::string text = buffer.GetString();
    // A space after each comma and colon outside strings, as the shipped file reads.
    std::string spaced;
    bool inString = false;
    for (char ch : text) {
        spaced += ch;
        if (ch == '"') inString = !inString;
        if (!inString && (ch == ',' || ch == ':')) spaced += ' ';
    }
    return spaced;
}

// An entry laid out as the shipped catalogue is: the size, moves and colours
// on one line, each row of a grid on its own line, the rest one per line.
std::string pretty(const std::string& entryJson) {
    rapidjson::Document entry;
    entry.Parse(entryJson.c_str());
    if (entry.HasParseError() || !entry.IsObject()) return entryJson;
    std::string text = "    {\n";
    std::string firstLine;
    std::vector<std::string> lines;
    for (auto m = entry.MemberBegin(); m != entry.MemberEnd(); ++m) {
        const std::string key = std::string("\"") + m->name.GetString() + "\": ";
        const rapidjson::Value& v = m->value;
        // Whole numbers share the first line only while no other line exists yet, so the members
        // keep their order. The length is tested before adding: a line of 59 characters still
        // takes one more number, and the number after that starts the separate lines.
        if (v.IsInt() && firstLine.size() < 60 && lines.empty()) {
            firstLine += (firstLine.empty() ? "" : ", ") + key + compact(v);
        } else if (v.IsArray() && !v.Empty() && v[0].IsArray()) {
            std::string grid = key + "[\n";
            for (rapidjson::SizeType r = 0; r < v.Size(); ++r)
                grid += "        " + compact(v[r]) + (r + 1 < v.Size() ? ",\n" : "\n");
            lines.push_back(grid + "      ]");
        } else {
            lines.push_back(key + compact(v));
        }
    }
    if (!firstLine.empty()) lines.insert(lines.begin(), firstLine);
    for (size_t i = 0; i < lines.size(); ++i)
        text += "      " + lines[i] + (i + 1 < lines.size() ? ",\n" : "\n");
    return text + "    }";
}

}  // namespace

bool parseLevelOptions(const std::vector<std::string>& args, LevelOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--source" && a != "--onto") {
            error = "level does not know the option '" + a + "'";
            return false;
        }
        // An empty --onto would print the new levels alone where the whole
        // catalogue was wanted: most likely an unset shell variable.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            error = a + " needs a value";
            return false;
        }
        (a == "--source" ? o.sourceFile : o.ontoFile) = args[++i];
    }
    if (o.sourceFile.empty()) {
        error = "--source FILE is required";
        return false;
    }
    return true;
}

int levelCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    auto fail = [&err](const std::string& line) {
        err << kTool << line << '\n';
        return 1;
    };
    LevelOptions options;
    std::string text, error;
    if (!parseLevelOptions(args, options, error)) return fail(error);
    const std::string& sourceFile = options.sourceFile;
    const std::string& ontoFile = options.ontoFile;

    if (!readFile(sourceFile, text)) return fail("cannot read the source '" + sourceFile + "'");
    std::vector<SourceLevel> levels;
    if (!parseSource(sourceFile, text, levels, error)) return fail(error);

    // Onto a catalogue the levels continue it; alone they start at 1.
    std::string catalogue;
    int first = 1;
    if (!ontoFile.empty()) {
        LabCatalogue existing;
        if (!existing.open(ontoFile, error)) return fail(error);
        // open() above has parsed the file and gives the count; here it is read again as plain
        // text, because the new entries are spliced between its characters and the old entries
        // keep their layout.
        if (!readFile(ontoFile, catalogue)) return fail("cannot read '" + ontoFile + "'");
        first = existing.count() + 1;
    }
    std::vector<std::string> entries;
    for (size_t i = 0; i < levels.size(); ++i) {
        const SourceLevel& l = levels[i];
        const std::string where =
            sourceFile + ":" + std::to_string(l.line) + ": level " + std::to_string(l.number);
        // A level's number is its position in the catalogue, so gaps, repeats and a wrong start
        // are refused. Onto a catalogue of 40 levels `first` is 41, and the source must hold 41,
        // 42 and so on in that order.
        if (l.number != first + static_cast<int>(i))
            return fail(where + ": expected level " + std::to_string(first + i) +
                        " (the levels follow each other from " + std::to_string(first) + ")");
        BoardCodes codes;
        if (!TextBoard::parse(l.board, codes, &error)) return fail(where + ": " + error);
        entries.push_back(pretty(TextBoard::levelJson(codes, l.options)));
    }
    if (ontoFile.empty()) {
        out << TextBoard::catalogueJson(entries);
        return 0;
    }
    // The new entries go before the catalogue's closing "]}".
    const size_t close = catalogue.rfind(']');
    if (close == std::string::npos) return fail("'" + ontoFile + "' does not end its level list");
    size_t end = close;
    while (end > 0 && (catalogue[end - 1] == '\n' || catalogue[end - 1] == ' ')) --end;
    // Each new entry brings its own leading comma and line break, which join it to the entry
    // before. In a catalogue without levels (`first` is 1) there is none before, so those two
    // characters are cut from the front; parseSource has refused a source without levels, so they
    // are there to cut.
    std::string joined;
    for (const std::string& e : entries) joined += ",\n" + e;
    out << catalogue.substr(0, end) << (first > 1 ? joined : joined.substr(2)) << "\n"
        << catalogue.substr(close);
    return 0;
}
