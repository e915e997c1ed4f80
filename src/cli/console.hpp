// What the subcommand prints on standard error besides its results: its own
// errors and warnings as cargo prints them, status lines under -v, and the
// diagnostics in rustc's colours when standard error is a terminal (or
// --color always asks for them).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/options.hpp"

namespace corresponds::cli {

struct Console {
    bool colour = false;  // on standard error
    bool quiet = false;
    int verbose = 0;

    // `error: MESSAGE` (and the same for `warning`), the level in cargo's
    // colour; a warning not under -q. MESSAGE may go on with `help:` lines.
    void error(std::string_view message) const;
    void warning(std::string_view message) const;

    // cargo's status line under -v: `STATUS` right-aligned in twelve
    // columns, in bold green, then `text`.
    void status(std::string_view status, std::string_view text) const;

    // Diagnostics rendered as rustc renders them, in rustc's colours.
    std::string diagnostics(std::string plain) const;
};

// Ends the run after a write to standard output failed with errno's
// `error`: a closed pipe (`| head`) as SIGPIPE ends a program, also where
// SIGPIPE is ignored (Rust's runtime ignores it), quietly, as rustc ends;
// on Windows with status 1. Any other failure with an error, status 1.
[[noreturn]] void standard_output_failed(int error);

// Whether standard error gets colours: --color, else CARGO_TERM_COLOR (none
// when it names no choice: `bad` is then set), else whether it is a terminal.
bool colours_wanted(const Options& options, bool& bad);

// Rendered diagnostics, each block `LEVEL: MESSAGE`, ` --> FILE:LINE:COL`,
// and the source lines with their gutter and underlines, with the escape
// sequences that rustc writes on a terminal: the level and its underlines
// in its colour (error bright red, warning yellow, note bright green, help
// bright cyan), the message in bold, the arrow, the line numbers and the
// gutter in bright blue.
std::string paint_diagnostics(std::string_view plain);

// `LEVEL: MESSAGE` as cargo paints its own messages: only the level.
std::string paint_message(std::string_view level, std::string_view message);

}  // namespace corresponds::cli
