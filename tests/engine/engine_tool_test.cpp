// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// Runs the built deskcalc-engine as a child process and checks what it writes and how it exits.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef DESKCALC_ENGINE_TOOL
#error "DESKCALC_ENGINE_TOOL must name the deskcalc-engine program"
#endif
#ifndef DESKCALC_PROJECT_VERSION
#error "DESKCALC_PROJECT_VERSION must be the version project() sets"
#endif
#ifndef DESKCALC_ENGINE_TOOL_EMULATOR
// Each test starts the program through the shell with RunTool, which feeds it a file and returns
// its exit status and both output streams as a ToolRun. The keys tests compare one output line per
// key, and the batch tests one answer per question line. Status 0 means success, 1 a batch with
// bad lines, and 2 a refused command line or key token. The empty default here makes RunTool start
// the program directly, without an emulator in front.
#define DESKCALC_ENGINE_TOOL_EMULATOR ""
#endif

namespace {

struct ToolRun {
    int status = -1; // exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Binary mode keeps the bytes as written. A file that is empty or can't be opened gives an empty
// string.
std::string ReadFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Makes the shell pass the word on unchanged, which matters for keys such as "*" that it would
// otherwise expand. Single quotes can't hold a single quote, so each one closes the quoting, adds
// an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string &word)
{
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the tool with the arguments, feeding input on standard input.
ToolRun RunTool(const std::vector<std::string> &arguments, const std::string &input = "")
{
    // ctest runs tests in parallel processes: the process id keeps the files apart.
    const std::string base = ::testing::TempDir() + "deskcalc_engine_tool_" +
                             std::to_string(static_cast<long>(getpid()));
    // The names are the same for every run in one process, so runs must follow one another and
    // never overlap.
    const std::string in = base + ".in", out = base + ".out", err = base + ".err";
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before the program reads it.
    std::ofstream(in, std::ios::binary) << input;
    // A cross-built tool runs under the emulator the tests themselves run under.
    std::string command =
        std::string(DESKCALC_ENGINE_TOOL_EMULATOR).empty()
            ? ShellQuoted(DESKCALC_ENGINE_TOOL)
            : ShellQuoted(DESKCALC_ENGINE_TOOL_EMULATOR) + " " + ShellQuoted(DESKCALC_ENGINE_TOOL);
    for (const std::string &argument : arguments)
        command += " " + ShellQuoted(argument);
    command += " <" + ShellQuoted(in) + " >" + ShellQuoted(out) + " 2>" + ShellQuoted(err);
    const int raw = std::system(command.c_str());
    ToolRun run;
    // system returns a wait status, not an exit code, or -1 if no child could be made. WEXITSTATUS
    // has a meaning only once WIFEXITED holds.
    run.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    // Removed only after both outputs are in memory, so that a later run can't pick up old
    // content.
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
}

TEST(EngineToolKeys, SevenPlusThreeShowsEachCaptionAndTheFont)
{
    const ToolRun run = RunTool({"keys", "7", "+", "3", "="});
    EXPECT_EQ(run.status, 0);
    // Columns are separated by tabs: the key, the caption after it and, for equals alone, the font
    // outcome. The + line still shows 7, since an operator leaves the entry in view.
    EXPECT_EQ(run.out, "7\t7\n"
                       "+\t7\n"
                       "3\t3\n"
                       "=\t10\t18\n");
    EXPECT_EQ(run.err, "");
}

struct KeyRun {
    const char *name;  // ASCII letters and digits only
    const char *keys;  // tokens, as typed on standard input
    const char *lines; // the tool's whole output
};

void PrintTo(const KeyRun &run, std::ostream *os)
{
    *os << '"' << run.keys << '"';
}

// Tokens may be split by any mix of spaces, tabs and newlines, and the output doesn't show how. In
// the third column, results of up to 15 bytes give 18 here, 17 bytes give 15, and 16 bytes give
// keep. An emptied entry still gets its line, with nothing after the tab.
constexpr auto kKeyRuns = std::to_array<KeyRun>({
    {"TokensFromStandardInput", "7 +\n3\t=\n", "7\t7\n+\t7\n3\t3\n=\t10\t18\n"},
    {"PointDeleteAndClear", "1 . 5 DEL DEL C", "1\t1\n.\t1.\n5\t1.5\nDEL\t1.\nDEL\t1\nC\t\n"},
    {"MultiplyAndDivideKeys",
     "6 * 7 = / 2 =", "6\t6\n*\t6\n7\t7\n=\t42\t18\n/\t42\n2\t2\n=\t21\t18\n"},
    {"SeventeenBytesTakeTheSmallFont", "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 =",
     "1\t1\n2\t12\n3\t123\n4\t1234\n5\t12345\n6\t123456\n7\t1234567\n8\t12345678\n"
     "9\t123456789\n0\t1234567890\n1\t12345678901\n2\t123456789012\n3\t1234567890123\n"
     "4\t12345678901234\n5\t123456789012345\n6\t1234567890123456\n7\t12345678901234567\n"
     "=\t12345678901234567\t15\n"},
    {"SixteenBytesKeepTheFont", "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 =",
     "1\t1\n2\t12\n3\t123\n4\t1234\n5\t12345\n6\t123456\n7\t1234567\n8\t12345678\n"
     "9\t123456789\n0\t1234567890\n1\t12345678901\n2\t123456789012\n3\t1234567890123\n"
     "4\t12345678901234\n5\t123456789012345\n6\t1234567890123456\n"
     "=\t1234567890123456\tkeep\n"},
    {"NoTokensNoLines", "  \n", ""},
});

class EngineToolKeyRun : public testing::TestWithParam<KeyRun>
{
};

TEST_P(EngineToolKeyRun, PrintsALinePerKey)
{
    // With no tokens after "keys" the program takes them from standard input.
    const ToolRun run = RunTool({"keys"}, GetParam().keys);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, GetParam().lines);
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Keys, EngineToolKeyRun, testing::ValuesIn(kKeyRuns),
                         [](const testing::TestParamInfo<KeyRun> &info) {
                             return info.param.name;
                         });

TEST(EngineToolKeys, UnknownTokenRunsNothing)
{
    const ToolRun run = RunTool({"keys", "7", "+", "x", "="});
    EXPECT_EQ(run.status, 2);
    // The keys before the bad token must leave no lines either, so a sequence is refused as a
    // whole.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("\"x\""), std::string::npos) << run.err;
}

TEST(EngineToolKeys, UnknownTokenOnStandardInputRunsNothing)
{
    // Token names are case-sensitive: DEL is a key, del is not.
    const ToolRun run = RunTool({"keys"}, "7 + del\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("\"del\""), std::string::npos) << run.err;
}

TEST(EngineToolBatch, AnswersEveryKindOfLine)
{
    // Texts travel as hex bytes and numbers as the 16 hex digits of their bit pattern, so an
    // answer can be compared bit for bit, including the sign of zero. t2n turns text into a
    // number, n2t does the reverse, op computes and fold folds full-width forms. An empty text is
    // valid and gets an answer; hex digits may be in either case.
    const ToolRun run = RunTool({"batch"}, "t2n 37\n"
                                           "t2n \n"
                                           "n2t 3ff8000000000000\n"
                                           "n2t 3FF8000000000000\n"
                                           "op 3ff0000000000000 + 4000000000000000\n"
                                           "op 4014000000000000 - 4008000000000000\n"
                                           "op c014000000000000 * 0000000000000000\n"
                                           "op 3ff0000000000000 / 0000000000000000\n"
                                           "op 0000000000000000 / 0000000000000000\n"
                                           "op 3ff0000000000000 + 3ca0000002000000\n"
                                           "fold a3b1a3b2\n"
                                           "fold 41a1\n"
                                           "fold \n");
    EXPECT_EQ(run.status, 0);
    // One line per question, in the same order. In the last op the second number is just over half
    // the gap between 1 and the next double, so a single rounding would give 3ff0000000000001.
    // Rounding to a wider format first loses the 2^-80, which leaves an exact tie, and that goes
    // to the even 1.
    EXPECT_EQ(run.out, "401c000000000000\n" // "7"
                       "0000000000000000\n" // "": +0
                       "1.5\n"
                       "1.5\n"
                       "4008000000000000\n" // 1 + 2 = 3
                       "4000000000000000\n" // 5 - 3 = 2
                       "8000000000000000\n" // -5 x 0 = -0
                       "7ff0000000000000\n" // 1 / 0 = infinity
                       "fff8000000000000\n" // 0 / 0: the invalid-operation NaN
                       "3ff0000000000000\n" // 1 + (2^-53 + 2^-80): rounded twice, to even
                       "3132\n"             // full-width "12"
                       "41\n"               // a lead byte at the end is dropped
                       "\n");
    EXPECT_EQ(run.err, "");
}

TEST(EngineToolBatch, BadLinesGiveErrorsAndTheRestGoesOn)
{
    // Each entry breaks one rule of the line format. The size is part of the type, so it changes
    // when a case is added.
    const std::array<const char *, 9> bad = {
        "t2n 3",                                  // odd number of hex digits
        "t2n zz",                                 // not hex
        "t2n 37 38",                              // two texts
        "n2t 3ff800000000000",                    // 15 digits
        "n2t",                                    // no number
        "op 3ff0000000000000 % 3ff0000000000000", // no such sign
        "op 3ff0000000000000 +",                  // no second number
        "sum 1 2",                                // no such question
        "",                                       // empty line
    };
    // Valid questions stand before and after the bad lines, to show that an error neither stops
    // the run nor shifts later answers.
    std::string input = "t2n 37\n";
    for (const char *line : bad)
        input += std::string(line) + "\n";
    input += "n2t 3ff8000000000000\n";

    const ToolRun run = RunTool({"batch"}, input);
    // Some lines failed but the command line was right, hence 1 and not 2.
    EXPECT_EQ(run.status, 1);
    std::istringstream out(run.out);
    std::string line;
    ASSERT_TRUE(std::getline(out, line));
    EXPECT_EQ(line, "401c000000000000");
    for (const char *badLine : bad) {
        // Asserted, because after a missing line the comparisons below would look at stale text.
        ASSERT_TRUE(std::getline(out, line));
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(line.rfind("error:", 0), 0u) << badLine << " gave " << line;
        // Longer than the bare prefix with its space, so at least one character of explanation
        // follows.
        EXPECT_GT(line.size(), std::string("error: ").size()) << "no reason for " << badLine;
    }
    ASSERT_TRUE(std::getline(out, line));
    EXPECT_EQ(line, "1.5");
    // Nothing may follow the last answer: each question gets exactly one line, the empty one
    // included.
    EXPECT_FALSE(std::getline(out, line)) << "extra line " << line;
}

TEST(EngineTool, HelpDescribesBothModes)
{
    const ToolRun run = RunTool({"--help"});
    EXPECT_EQ(run.status, 0);
    // Looks for the words only, so the help text can be reworded freely as long as the modes,
    // questions and special tokens are still named.
    for (const char *word : {"keys", "DEL", "batch", "t2n", "n2t", "op", "fold", "keep"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
}

TEST(EngineTool, VersionIsTheProjectVersion)
{
    const ToolRun run = RunTool({"--version"});
    EXPECT_EQ(run.status, 0);
    // The macro has to expand to a string literal, as it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(run.out, "deskcalc-engine " DESKCALC_PROJECT_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

TEST(EngineTool, WrongCommandLineShowsUsage)
{
    // The cases are no mode at all, an unknown mode, an extra word after batch, a mode in the
    // wrong case and an extra word after an option. Each must fail before anything reaches
    // standard output.
    for (const auto &arguments : std::vector<std::vector<std::string>>{
             {}, {"calculate"}, {"batch", "extra"}, {"KEYS", "7"}, {"--version", "extra"}}) {
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
    }
}

} // namespace
