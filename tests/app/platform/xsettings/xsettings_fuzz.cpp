// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// Checks what must hold for the XSETTINGS reader on any bytes: a value it returns lies inside the
// bytes; every truncation of bytes that give a value gives nothing or that same value; and
// settings written around the bytes (as a value and as a name) read back. A failure prints the
// input in hex and aborts; the sanitizers report any read outside the bytes.
// Built twice: as a libFuzzer target with clang (xsettings_libfuzzer, run by
// tools/check/fuzz-xsettings.sh), and as a program that replays files of inputs (xsettings_replay,
// by default the seed corpus), which ctest and the cross-check run.

#include "settings_writer.h"
#include "xsettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace deskcalc {
namespace {

[[noreturn]] void Fail(const char *what, std::string_view input)
{
    std::fprintf(stderr, "xsettings_fuzz: %s\n  input bytes:", what);
    for (const char c : input)
        std::fprintf(stderr, " %02X", static_cast<unsigned char>(c));
    std::fprintf(stderr, "\n");
    std::abort();
}

bool Inside(std::string_view value, std::string_view bytes)
{
    return value.data() >= bytes.data() &&
           value.data() + value.size() <= bytes.data() + bytes.size();
}

void CheckReading(std::string_view input, std::string_view name)
{
    const std::optional<std::string_view> whole = XSettingsString(input, name);
    if (!whole)
        return;
    if (!Inside(*whole, input))
        Fail("a value outside the bytes", input);
    // Every cut for short inputs, about a thousand spread over longer ones.
    const std::size_t step = input.size() / 1024 + 1;
    for (std::size_t cut = 0; cut < input.size(); cut += step) {
        const std::optional<std::string_view> part = XSettingsString(input.substr(0, cut), name);
        if (part && (part->data() != whole->data() || part->size() != whole->size()))
            Fail("a truncation gave another value", input);
    }
}

void CheckRoundTrip(std::string_view input)
{
    const bool mostSignificantFirst = !input.empty() && (input[0] & 1) != 0;
    const std::string_view name = input.substr(0, 0xFFFF); // a name's length has 16 bits
    const std::string settings = SettingsWriter(mostSignificantFirst)
                                     .Integer("Xft/DPI", 98304)
                                     .String(name, "named")
                                     .Colour("Gtk/Colour")
                                     .String("Gtk/FontName", input)
                                     .Finish();
    if (XSettingsString(settings, name) != std::optional<std::string_view>("named"))
        Fail("a setting named by the bytes did not read back", input);
    const std::string_view expected = name == "Gtk/FontName" ? "named" : input;
    if (XSettingsString(settings, "Gtk/FontName") != std::optional<std::string_view>(expected))
        Fail("the bytes as a value did not read back", input);
}

} // namespace
} // namespace deskcalc

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    for (const std::string_view name : {"Gtk/FontName", "Net/ThemeName", ""})
        deskcalc::CheckReading(input, name);
    deskcalc::CheckRoundTrip(input);
    return 0;
}

#ifndef DESKCALC_LIBFUZZER
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// xsettings_replay [FILE|FOLDER]...: every file given, or in a folder given (by default the seed
// corpus), once through the checks.
int main(int argc, char **argv)
{
    std::vector<std::filesystem::path> given(argv + 1, argv + argc);
    if (given.empty())
        given.emplace_back(DESKCALC_XSETTINGS_CORPUS);
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::path &path : given) {
        if (std::filesystem::is_directory(path)) {
            for (const auto &entry : std::filesystem::directory_iterator(path))
                files.push_back(entry.path());
        } else {
            files.push_back(path);
        }
    }
    for (const std::filesystem::path &file : files) {
        std::ifstream stream(file, std::ios::binary);
        if (!stream) {
            std::fprintf(stderr, "xsettings_replay: cannot read %s\n", file.c_str());
            return 1;
        }
        const std::string bytes((std::istreambuf_iterator<char>(stream)), {});
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    }
    std::printf("xsettings_replay: %zu inputs passed\n", files.size());
    return files.empty() ? 1 : 0;
}
#endif
