// The settings written after a job-making printer target: pdf:DIR,KEY=VALUE,... and
// cups:QUEUE,KEY=VALUE,... A comma inside DIR is written \, (and a backslash before a comma
// as \\).
#include <charconv>
#include <string_view>

#include "printertargets/printerTargets.h"

namespace qm {

namespace {

// A backslash counts as an escape only before a comma or another backslash. In C:\out it stays an
// ordinary character, as does one at the very end of the text.
bool escapes(const std::string& text, size_t i) {
    return text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == ',' || text[i + 1] == '\\');
}

// The text split at its commas, "\," and "\\" taken as the characters they stand for.
std::vector<std::string> fields(const std::string& text) {
    // Starting with one empty field means that parts[0] exists even for an empty text. Escapes
    // work in every field, so a title can hold a comma too.
    std::vector<std::string> out(1);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (escapes(text, i)) {
            // Stepping past the escaped character here keeps its comma from being taken as a
            // separator.
            out.back() += text[++i];
        } else if (c == ',') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

}  // namespace

// Doubles a backslash only where fields() would otherwise read it as an escape: a\,b becomes
// a\\\,b, which splits back into the single field a\,b.
std::string targetPlaceWritten(const std::string& dir) {
    std::string out;
    for (size_t i = 0; i < dir.size(); ++i) {
        if (dir[i] == ',' || escapes(dir, i)) out += '\\';
        out += dir[i];
    }
    return out;
}

// The result is an index into the text as written, escapes included: a\,b,paper=a4 gives 4, though
// the place itself has three characters.
size_t targetPlaceLength(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (escapes(text, i)) ++i;
        else if (text[i] == ',') return i;
    }
    return text.size();
}

// Stops at the first bad setting and writes `error` only then. A repeated key overrides the
// earlier value, except option, which adds to the list. An empty place is accepted here.
std::optional<JobTargetSettings> parseJobTargetSettings(const std::string& kind, const std::string& text,
                                                        std::string& error) {
    const bool cups = kind == "cups";
    std::vector<std::string> parts = fields(text);
    JobTargetSettings s;
    s.place = parts[0];
    if (cups) s.cups.queue = parts[0];
    const std::string keys = cups ? "charset, paper, title, copies and option" : "charset and paper";
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        // Only the first = separates, so option=media=a4 has the value media=a4.
        size_t eq = part.find('=');
        if (eq == std::string::npos) {
            error = kind + ": '" + part + "' is no KEY=VALUE setting (the keys are " + keys + ")";
            return std::nullopt;
        }
        const std::string key = part.substr(0, eq), value = part.substr(eq + 1);
        if (key == "charset") {
            std::optional<PrinterCharset> c = charsetNamed(value);
            if (!c) {
                error = kind + ": charset=" + value + " is not ibm, utf8 or auto";
                return std::nullopt;
            }
            s.printer.charset = *c;
        } else if (key == "paper") {
            std::optional<PrinterPaper> p = paperNamed(value);
            if (!p) {
                error = kind + ": paper=" + value + " is not fanfold, letter or a4";
                return std::nullopt;
            }
            s.printer.paper = *p;
            s.paperGiven = true;
        } else if (cups && key == "title") {
            s.cups.title = value;
        } else if (cups && key == "copies") {
            int n = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // The end check refuses trailing characters, as in 3x; an empty or overflowing number
            // already fails through ec.
            if (ec != std::errc() || end != value.data() + value.size() || n < 1 || n > 999) {
                error = kind + ": copies=" + value + " is not a number from 1 to 999";
                return std::nullopt;
            }
            s.cups.copies = n;
        } else if (cups && key == "option") {
            size_t inner = value.find('=');
            // Refuses =x and x, but x= passes with an empty value.
            if (inner == 0 || inner == std::string::npos || value.find_first_of(" \t\n") != std::string::npos) {
                error = kind + ": option=" + value + " is not NAME=VALUE (without blanks), as lp -o takes it";
                return std::nullopt;
            }
            s.cups.options.push_back(value);
        } else {
            // The cups-only keys also end up here for pdf, since their branches test `cups` first.
            error = kind + ": '" + key + "' is no setting of this target (the keys are " + keys + ")";
            return std::nullopt;
        }
    }
    return s;
}

}  // namespace qm
