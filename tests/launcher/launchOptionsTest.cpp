// The launcher's command line: what it takes, and the message for each mistake.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/launchOptions.h"
#include "printertargets/printerTargets.h"
#include "support/scratchDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Builds the argc and argv that main would receive. argv points into the strings of words, so a
// copied Args would still point at the strings of the original.
struct Args {
    std::vector<std::string> words;
    std::vector<char*> argv;
    explicit Args(std::vector<std::string> w) : words(std::move(w)) {
        // The program name goes in before any pointer is taken, because inserting moves the
        // strings and would leave earlier pointers stale.
        words.insert(words.begin(), "quillmate");
        for (std::string& s : words) argv.push_back(s.data());
        // argv ends with a null pointer as in main; argc counts words and so leaves it out.
        argv.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(words.size()); }
};

class LaunchOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "docs");
        std::ofstream(dir_ / "plain.txt") << "x";
    }
    // The words are destroyed on return, so the tests read the options after argv is gone; the
    // result must not point into it.
    std::optional<LaunchOptions> parse(std::vector<std::string> words, std::string& error) {
        Args a(std::move(words));
        return parseLaunchOptions(a.argc(), a.argv.data(), error);
    }
    qm::test::ScratchDir scratch_{"qm-options"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(LaunchOptionsTest, TakesEveryOption) {
    std::string error;
    const std::string docs = (dir_ / "docs").string();
    // Both spellings are covered, the value as the next word and after an equals sign. In
    // --drive=E=DIR the first equals sign ends the option name and the second belongs to L=DIR.
    auto o = parse(
        {"--drive", "d=" + docs, "--drive=E=" + docs + "/", "--printer", "|lpr -l", "--mono", "--no-mouse"},
        error);
    ASSERT_TRUE(o) << error;
    ASSERT_EQ(o->drives.size(), 2u);
    EXPECT_EQ(o->drives[0].letter, 'D');  // lower-case letters are taken as upper case
    EXPECT_EQ(o->drives[0].hostDir, fs::canonical(docs).string());
    EXPECT_EQ(o->drives[1].letter, 'E');
    // The trailing slash given with E: is gone from the stored directory, which makes it equal to
    // the one of D:.
    EXPECT_EQ(o->drives[1].hostDir, fs::canonical(docs).string());
    EXPECT_EQ(o->printer, "|lpr -l");
    EXPECT_TRUE(o->mono);
    EXPECT_FALSE(o->mouse);
    EXPECT_FALSE(o->help);
}

TEST_F(LaunchOptionsTest, DefaultsWithoutOptions) {
    std::string error;
    auto o = parse({}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->drives.empty());
    // The printer stays unset instead of being filled with a default, so a caller can tell that
    // none was asked for.
    EXPECT_FALSE(o->printer);
    EXPECT_FALSE(o->mono);
    EXPECT_TRUE(o->mouse);
}

TEST_F(LaunchOptionsTest, RelativeDirectoriesAndPrinterFilesBecomeAbsolute) {
    const fs::path cwd = fs::current_path();
    fs::current_path(dir_);
    std::string error;
    auto o = parse({"--drive", "C=docs", "--printer", "out.prn"}, error);
    auto pdf = parse({"--printer", "pdf:docs"}, error);
    // The working directory belongs to the whole process, so it is put back before the first
    // ASSERT, which could leave the test early and disturb the ones that follow.
    fs::current_path(cwd);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->drives[0].hostDir, fs::canonical(dir_ / "docs").string());
    // out.prn does not exist yet, so only its directory can be made canonical; the file name is
    // then added to it.
    EXPECT_EQ(*o->printer, fs::canonical(dir_).string() + "/out.prn");
    ASSERT_TRUE(pdf) << error;
    EXPECT_EQ(*pdf->printer, "pdf:" + fs::canonical(dir_).string() + "/docs");
    // A comma in the directory is written \, and stays so; the settings follow unchanged.
    fs::create_directory(dir_ / "a,b");
    auto comma = parse({"--printer", "pdf:" + (dir_ / "a\\,b").string() + ",paper=letter"}, error);
    ASSERT_TRUE(comma) << error;
    EXPECT_EQ(*comma->printer, "pdf:" + fs::canonical(dir_).string() + "/a\\,b,paper=letter");
    // substr(4) drops "pdf:", as the kind is passed separately. Here the escape is undone: a\,b in
    // the option text becomes the directory a,b.
    std::optional<JobTargetSettings> s = parseJobTargetSettings("pdf", comma->printer->substr(4), error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->place, fs::canonical(dir_ / "a,b").string());
    EXPECT_EQ(s->printer.paper, PrinterPaper::letter);
    EXPECT_TRUE(s->paperGiven);
    // Settings are split at commas without a backslash, and each at its first equals sign:
    // option=a=1 gives the value a=1. A repeated option adds to the list instead of replacing the
    // earlier one.
    s = parseJobTargetSettings("cups", "q,charset=ibm,title=A\\, B,copies=3,option=a=1,option=b=2", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->cups.queue, "q");
    EXPECT_EQ(s->printer.charset, PrinterCharset::ibm);
    EXPECT_FALSE(s->paperGiven);
    EXPECT_EQ(s->cups.title, "A, B");
    EXPECT_EQ(s->cups.copies, 3);
    EXPECT_EQ(s->cups.options, (std::vector<std::string>{"a=1", "b=2"}));
    // None of these names a directory, so there is nothing to make absolute and the text must come
    // back unchanged, including a "pdf:" with nothing after it.
    for (const char* kept :
         {"cups", "cups:office_laser", "pdf:", "pdf:,paper=a4,charset=utf8", "cups,title=Monthly report,copies=2",
          "cups:q,option=sides=two-sided,option=media=a4"}) {
        auto k = parse({"--printer", kept}, error);
        ASSERT_TRUE(k) << kept << ": " << error;
        EXPECT_EQ(*k->printer, kept);
    }
}

TEST_F(LaunchOptionsTest, MistakesAreNamed) {
    const std::string docs = (dir_ / "docs").string();
    const std::string plain = (dir_ / "plain.txt").string();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each message is a part of the full error, enough to tell the mistakes apart. Drive letters
    // are folded before the check for duplicates, so C= and c= clash. The /proc rows name a
    // directory that exists but takes no new files, even from root, so they show that writing is
    // tried while parsing; their messages stop before the system's reason.
    const std::vector<Case> cases = {
        {{"--drive"}, "--drive needs a value"},
        {{"--drive", docs}, "--drive wants L=DIR"},
        {{"--drive", "1=" + docs}, "'1' is not a drive letter"},
        {{"--drive", "C="}, "--drive wants L=DIR"},
        {{"--drive", "C=" + docs + "/missing"}, "cannot use"},
        {{"--drive", "C=" + plain}, "is not a directory"},
        {{"--drive", "C=" + docs, "--drive", "c=" + docs}, "drive C: is given twice"},
        {{"--printer"}, "--printer needs a value"},
        {{"--printer="}, "--printer wants a device"},
        {{"--printer", "|  "}, "must be followed by a command"},
        {{"--printer", docs}, "is a directory"},
        {{"--printer", docs + "/none/out.prn"}, "does not exist"},
        {{"--printer", "pdf:" + docs + "/none"}, "is not a directory"},
        {{"--printer", "cups:my queue"}, "is not a CUPS queue name"},
        {{"--printer", "cups:"}, "is not a CUPS queue name"},
        {{"--printer", "pdf:/proc"}, "--printer: cannot write PDFs in '/proc': "},
        {{"--printer", "/proc/out.prn"}, "--printer: cannot create '/proc/out.prn': "},
        {{"--printer", "pdf:" + docs + ",paper=a3"}, "pdf: paper=a3 is not fanfold, letter or a4"},
        {{"--printer", "pdf:" + docs + ",charset=latin1"}, "pdf: charset=latin1 is not ibm, utf8 or auto"},
        {{"--printer", "pdf:" + docs + ",title=x"}, "pdf: 'title' is no setting of this target"},
        {{"--printer", "pdf:" + docs + ",a4"}, "pdf: 'a4' is no KEY=VALUE setting"},
        {{"--printer", "cups,copies=0"}, "cups: copies=0 is not a number from 1 to 999"},
        {{"--printer", "cups:q,option=sides"}, "cups: option=sides is not NAME=VALUE"},
        {{"--printer", "cups:q,colour=red"}, "cups: 'colour' is no setting of this target"},
        {{"--mono=yes"}, "--mono takes no value"},
        {{"--colour"}, "unknown option '--colour'"},
        {{"-x"}, "unknown option '-x'"},
        {{"file.txt"}, "unexpected argument 'file.txt'"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so that a message from an earlier one can't satisfy the
        // search.
        std::string error;
        auto o = parse(c.args, error);
        EXPECT_FALSE(o) << c.args[0];
        EXPECT_NE(error.find(c.message), std::string::npos)
            << "args " << c.args[0] << ": got '" << error << "', want '" << c.message << "'";
    }
}

// Asking for help or the version is a successful parse that sets a flag, not an error; acting on
// the flag is left to the caller.
TEST_F(LaunchOptionsTest, HelpAndVersion) {
    std::string error;
    auto o = parse({"--help"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->help);
    o = parse({"--version"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->version);
    const std::string usage = launchUsage("quillmate");
    // Ties the usage text to the options and settings the parser takes; one that is added or
    // renamed has to be changed here as well.
    for (const char* option :
         {"--drive L=DIR", "--printer TARGET", "--mono", "--no-mouse", "--help", "--version",
          "charset=ibm|utf8|auto", "paper=fanfold|letter|a4", "title=TEXT", "copies=N", "option=NAME=VALUE"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace qm
