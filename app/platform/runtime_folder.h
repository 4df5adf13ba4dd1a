// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The toolkit's runtime folder, which the program never uses.

#include <QString>

namespace deskcalc {

// Qt 6.4 looks into its runtime folder as it starts and before it opens a web page (for the file
// that marks a Flatpak sandbox). Where XDG_RUNTIME_DIR names none it can use, the question alone
// makes $TMPDIR/runtime-<user> and writes a notice about it to standard error. The environment
// stays as it came; instead the folder is removed again after those calls.

// Notes whether that folder is there before the toolkit starts: one that was is left alone. Call
// once, before the application object, while the program has one thread.
void NoteToolkitRuntimeFolder();

// Removes the folder again when the toolkit made it and left it empty. Call on the program's
// thread after the application object is made, and after each page the toolkit opened.
void TidyToolkitRuntimeFolder();

// Whether the toolkit's message is its notice about that folder: "XDG_RUNTIME_DIR not set,
// defaulting to ...", or the folder named there being unfit. The program drops it.
bool IsRuntimeFolderNotice(const QString &text);

} // namespace deskcalc
