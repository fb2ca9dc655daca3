#pragma once
// What the printout tests share: a scratch directory, a byte stream rendered into a PDF there,
// and poppler's tools run on it as a user's programs would, saying nothing on their error output.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "dotmatrix/commandOutput.h"
#include "dotmatrix/prnToPdf.h"
#include "support/scratchDir.h"

namespace qm::test {

class PrintoutFixture : public ::testing::Test {
protected:
    // Renders a byte stream; the PDF's path.
    std::string render(const std::string& stream, const std::string& name = "out",
                       VirtualPrinterOptions options = {}) {
        const std::string prn = (dir_ / (name + ".prn")).string(), pdf = (dir_ / (name + ".pdf")).string();
        std::ofstream(prn, std::ios::binary) << stream;
        std::string error;
        EXPECT_GT(renderPrinterFile(prn, pdf, error, options), 0) << error;
        return pdf;
    }
    // The page count pdfinfo reads.
    int pages(const std::string& pdf) {
        std::istringstream info(run("pdfinfo '" + pdf + "'"));
        for (std::string line; std::getline(info, line);)
            if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
        ADD_FAILURE() << "no page count";
        return -1;
    }
    // Standard output of a command; the test fails when it did not run (poppler-utils missing)
    // and when it said anything on its error output (a warning).
    std::string run(const std::string& command) {
        const std::string errors = (dir_ / "errors").string();
        int status = 0;
        std::string out = commandOutput(command + " 2>'" + errors + "'", status);
        EXPECT_EQ(status, 0) << command;
        std::ifstream in(errors);
        const std::string said((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(said, "") << command;
        return out;
    }
    // The lines of a page's text with its columns, blank ones left out, without trailing blanks.
    std::vector<std::string> textLines(const std::string& pdf, int page = 1) {
        std::istringstream text(run("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                    std::to_string(page) + " '" + pdf + "' -"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) {
            while (!line.empty() && (line.back() == ' ' || line.back() == '\f')) line.pop_back();
            if (line.find_first_not_of(" \f") != std::string::npos) lines.push_back(line);
        }
        return lines;
    }

    ScratchDir scratch_{"qmpdf"};
    const std::filesystem::path dir_ = scratch_.path();
};

// A job's start codes as the program sends them (initialize, 66-line form, skip 6 lines).
// clang-format would put each of two adjacent literals on a line of its own: the first ends a
// hex escape.
// clang-format off
inline const std::string start = "\x1b@\x1b" "CB\x1bN\x06";
// clang-format on

// Lines as the program prints them with line numbers, `from` to `to`.
inline std::string numbered(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%5d  text of line %d\r\n", i, i);
        s += line;
    }
    return s;
}

}  // namespace qm::test
