// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// deskcalc-engine: the calculator engine without a window, for scripts and tests. It presses keys
// on a fresh Calculator, or answers conversion and arithmetic questions line by line. Texts are
// GBK bytes, written in hex where they may hold any byte; numbers are a double's 64 bits in hex.

#include "apply_operator.h"
#include "calculator.h"
#include "key.h"
#include "number_to_text.h"
#include "text.h"
#include "text_holder.h"
#include "text_to_number.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef DESKCALC_VERSION
#error "DESKCALC_VERSION must be the project's version, e.g. \"1.0.0\""
#endif

namespace {

using deskcalc::Calculator;
using deskcalc::Key;
using deskcalc::Text;

// Exit statuses: 1 when a batch line could not be read (or the output not written), 2 when the
// command line or a key token is wrong and nothing ran.
constexpr int kBadLine = 1;
constexpr int kBadUsage = 2;

constexpr std::string_view kUsage =
    "usage: deskcalc-engine keys [TOKEN...] | deskcalc-engine batch\n"
    "       deskcalc-engine --help | deskcalc-engine --version\n";

constexpr std::string_view kHelp =
    "deskcalc-engine: the deskcalc engine without a window.\n"
    "  keys [TOKEN...]  press keys on a fresh calculator: 0-9 . + - * / = DEL C (* and / are the\n"
    "                   multiplication and division keys), from the arguments or else from\n"
    "                   standard input. Prints a line per key: the token, TAB, the display\n"
    "                   caption; for = also TAB and the font rule's doing: 15, 18 or keep.\n"
    "                   An unknown token runs nothing and exits with status 2.\n"
    "  batch            answers each line of standard input with one line:\n"
    "                     t2n HEX            the number read from the text, as BITS\n"
    "                     n2t BITS           the text of the number\n"
    "                     op BITS SIGN BITS  the result as BITS; SIGN is + - * or /\n"
    "                     fold HEX           the full-width fold of the text, as HEX\n"
    "                   HEX is a text's bytes in hex (maybe none), BITS a double's 64 bits as 16\n"
    "                   hex digits. A bad line gives a line \"error: ...\"; the status is then 1.\n"
    "  --help           this text.\n"
    "  --version        the version of deskcalc this tool belongs to.\n";

// What FitDisplayFont did during one key: the point size it set, or "keep".
std::string FontChange(const deskcalc::RecordingDisplay &display)
{
    // A later Size call overwrites an earlier one, so the last size recorded wins; with none
    // recorded the answer stays "keep".
    std::string change = "keep";
    for (const auto &call : display.Calls()) {
        if (call.change == deskcalc::RecordingDisplay::Change::Size)
            change = std::to_string(call.value);
    }
    return change;
}

void WriteOut(std::string_view text)
{
    std::cout << text; // a failure shows in Finish
}

// Ends the runs that wrote to standard output. The flush also brings out failures of earlier
// WriteOut calls, since the stream keeps its error state once it is set. A lost output replaces
// the given status, so even a run without bad lines does not exit with 0 then.
int Finish(int status)
{
    if (!std::cout.flush()) {
        std::cerr << "deskcalc-engine: cannot write to standard output\n";
        return kBadLine;
    }
    return status;
}

// Works in two passes: every token becomes a Key before the first one is pressed, so "1 + x"
// prints no captions at all and returns kBadUsage.
int RunKeys(std::vector<std::string> tokens)
{
    // Standard input is read only when the command line gave no tokens. Any whitespace separates
    // tokens there, line ends included; an empty input presses nothing and ends with status 0.
    if (tokens.empty()) {
        for (std::string token; std::cin >> token;)
            tokens.push_back(token);
    }
    std::vector<Key> keys;
    for (const std::string &token : tokens) {
        const std::optional<Key> key = deskcalc::KeyOfToken(token);
        if (!key) {
            std::cerr << "deskcalc-engine: unknown key token \"" << token
                      << "\"; the keys are 0-9 . + - * / = DEL C\n";
            return kBadUsage;
        }
        keys.push_back(*key);
    }

    // Declared before calc, which is built on both, so that they are destroyed after it.
    deskcalc::TextHolder entry;
    deskcalc::RecordingDisplay display;
    Calculator calc(entry, display);
    std::string out;
    for (const Key key : keys) {
        // Leaves only this key's calls for FontChange to look at; without it "=" could report a
        // size that an earlier key had set.
        display.ClearCalls();
        deskcalc::Press(calc, key);
        out.append(deskcalc::TokenOf(key)).append("\t").append(display.LastCaption());
        if (key == Key::Equals)
            out.append("\t").append(FontChange(display));
        out.append("\n");
    }
    WriteOut(out);
    return Finish(0);
}

// Gives 0 to 15, or nothing for any other character: 'b' gives 'b' - 'a' + 10 = 11.
std::optional<int> HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

// Bytes from hex pairs, either case: "a3b1" gives A3 B1; "" gives the empty text.
std::optional<Text> BytesFromHex(std::string_view hex)
{
    // Also keeps hex[i + 1] in the loop below within the text.
    if (hex.size() % 2 != 0)
        return std::nullopt;
    Text bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const auto high = HexDigit(hex[i]);
        const auto low = HexDigit(hex[i + 1]);
        if (!high || !low)
            return std::nullopt;
        // "a3" gives 10 * 16 + 3 = 163, the byte A3.
        bytes.push_back(static_cast<char>(*high * 16 + *low));
    }
    return bytes;
}

// The inverse of BytesFromHex, except that the digits come out in lower case whatever the input
// used.
std::string HexFromBytes(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char byte : bytes) {
        // Where char is signed, the byte A3 is -93 and would index before kDigits. As 163 it gives
        // 163 >> 4 = 10, 'a', and 163 & 15 = 3, '3'.
        const auto value = static_cast<unsigned char>(byte);
        hex.push_back(kDigits[value >> 4]);
        hex.push_back(kDigits[value & 15]);
    }
    return hex;
}

// Takes exactly 16 digits, the highest first, so leading zeros must be written out. Every bit
// pattern is accepted, infinities and NaNs too: "3ff0000000000000" gives 1.0.
std::optional<double> NumberFromBits(std::string_view hex)
{
    if (hex.size() != 16)
        return std::nullopt;
    std::uint64_t bits = 0;
    for (const char c : hex) {
        const auto digit = HexDigit(c);
        if (!digit)
            return std::nullopt;
        bits = bits << 4 | static_cast<std::uint64_t>(*digit);
    }
    return std::bit_cast<double>(bits);
}

// The inverse of NumberFromBits. Bits keep what a decimal print could lose, such as the sign of a
// zero: -0.0 gives "8000000000000000".
std::string BitsOf(double value)
{
    // 16 digits and the closing NUL.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
    return buffer;
}

// Words split at spaces, tabs and carriage returns.
std::vector<std::string_view> Words(std::string_view line)
{
    // The views point into the caller's line, which must outlive them. Runs of separators give no
    // empty words, and a blank line gives no words at all.
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while ((start = line.find_first_not_of(" \t\r", start)) != std::string_view::npos) {
        // The last word may have no separator after it; find_first_of then gives npos, which min
        // brings down to the end of the line. In "t2n a3" the second word runs from 4 to 6.
        const std::size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
        words.push_back(line.substr(start, end - start));
        start = end;
    }
    return words;
}

// What AnswerLine hands to RunBatch, which prints the text bare when ok is true and behind "error:
// line N: " otherwise.
struct Answer {
    bool ok;
    std::string text; // the answer, or the reason it could not be given
};

Answer Fail(std::string reason)
{
    return {false, std::move(reason)};
}

std::string Quoted(std::string_view word)
{
    return "\"" + std::string(word) + "\"";
}

// Answers one line without printing or keeping anything between lines. Each command checks its
// word count before it reads words by index, so a new command must do the same.
Answer AnswerLine(std::string_view line)
{
    const std::vector<std::string_view> words = Words(line);
    if (words.empty())
        return Fail("empty line; expected t2n, n2t, op or fold");
    const std::string_view command = words[0];

    if (command == "t2n" || command == "fold") {
        if (words.size() > 2)
            return Fail(std::string(command) + " takes one hex text, not " +
                        std::to_string(words.size() - 1) + " words");
        // A command without a second word asks about the empty text, so "t2n" alone is a valid
        // question.
        const auto text = BytesFromHex(words.size() == 2 ? words[1] : "");
        // words[1] exists when this fails, because the empty text used for a missing word does
        // parse.
        if (!text)
            return Fail(Quoted(words[1]) + " is not a text in hex (pairs of hex digits)");
        if (command == "t2n")
            return {true, BitsOf(deskcalc::TextToNumber(*text))};
        return {true, HexFromBytes(deskcalc::FoldFullWidth(*text))};
    }

    if (command == "n2t") {
        if (words.size() != 2)
            return Fail("n2t takes one number as 16 hex digits");
        const auto number = NumberFromBits(words[1]);
        if (!number)
            return Fail(Quoted(words[1]) + " is not a number as 16 hex digits");
        return {true, deskcalc::NumberToText(*number)};
    }

    if (command == "op") {
        if (words.size() != 4)
            return Fail("op takes a number, a sign and a number: op BITS SIGN BITS");
        const auto first = NumberFromBits(words[1]);
        const auto second = NumberFromBits(words[3]);
        if (!first)
            return Fail(Quoted(words[1]) + " is not a number as 16 hex digits");
        if (!second)
            return Fail(Quoted(words[3]) + " is not a number as 16 hex digits");
        // The signs are the operator keys' tokens: * is "×" (A1 C1) and / is "÷" (A1 C2).
        const std::optional<Key> key = deskcalc::KeyOfToken(words[2]);
        // The sign is empty both when the word is no key token and when its key is not an
        // operator; either way control falls to the Fail below.
        if (const auto sign = key ? deskcalc::OperatorSignOf(*key) : std::nullopt)
            return {true, BitsOf(deskcalc::ApplyOperator(*first, *sign, *second))};
        return Fail(Quoted(words[2]) + " is not a sign; the signs are + - * /");
    }

    return Fail("unknown question " + Quoted(command) + "; expected t2n, n2t, op or fold");
}

// Writes one answer for each input line, bad ones included, so a script can pair questions with
// answers. A bad line does not stop the run, but the status stays kBadLine from then on.
int RunBatch()
{
    int status = 0;
    long lineNumber = 0;
    for (std::string line; std::getline(std::cin, line);) {
        // Counted before answering, so the first line is 1; blank lines count too and get an
        // error.
        ++lineNumber;
        const Answer answer = AnswerLine(line);
        if (answer.ok) {
            WriteOut(answer.text + "\n");
        } else {
            WriteOut("error: line " + std::to_string(lineNumber) + ": " + answer.text + "\n");
            status = kBadLine;
        }
    }
    return Finish(status);
}

// Writes to standard error, so a script reading standard output gets nothing, and returns without
// Finish for the same reason.
int Usage()
{
    std::cerr << kUsage << "deskcalc-engine --help tells more.\n";
    return kBadUsage;
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before the choice of mode, so that keys and batch calculate under the same setting.
    deskcalc::SetArithmeticMode();
    if (argc < 2)
        return Usage();
    const std::string_view mode = argv[1];
    if (mode == "--help") {
        WriteOut(kHelp);
        return Finish(0);
    }
    if (mode == "--version" && argc == 2) {
        WriteOut("deskcalc-engine " DESKCALC_VERSION "\n");
        return Finish(0);
    }
    // With no tokens after "keys" both pointers are equal and the vector is empty, which makes
    // RunKeys read standard input.
    if (mode == "keys")
        return RunKeys(std::vector<std::string>(argv + 2, argv + argc));
    if (mode == "batch" && argc == 2)
        return RunBatch();
    return Usage();
}
