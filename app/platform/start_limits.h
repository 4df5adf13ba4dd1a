// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// The process limits a start needs room under: threads and open files. Qt does not survive
// running out of either while it starts: a thread it cannot create is waited for for ever (its
// D-Bus connection, its image pool), and GLib and the X11 plugin abort or stop reading when a
// descriptor cannot be opened. The program therefore checks both before the toolkit starts and
// ends on the fatal start-up path, naming the limit, when a start would not fit.

#include <cstddef>
#include <string>

namespace deskcalc {

// The threads of the toolkit besides the program's own: the D-Bus connection's, the X event
// reader's, and the image pool's (limited to kImagePoolThreads once the application exists).
// Qt 6.8 and later also fill large areas on a drawing pool of their own, of one thread for each
// processor the program may run on (ToolkitThreads counts them).
inline constexpr int kImagePoolThreads = 2;
inline constexpr int kToolkitThreads = 2 + kImagePoolThreads;

// kToolkitThreads, and the drawing pool's threads where Qt has that pool.
int ToolkitThreads();

// The descriptors a start uses at most at once, with the session bus and the accessibility bus,
// fonts, the box process's socket and the pipes of the event loops, with room to spare.
inline constexpr long kStartDescriptors = 64;

// Whether ToolkitThreads() more threads can run beside this one now: they are started together
// and ended again before this returns. Call while the program has one thread. Returns empty when
// they can, else one English line naming the limit (RLIMIT_NPROC) that stopped them.
std::string TooFewThreads();

// Whether kStartDescriptors descriptors are free under the limit on open files. Where they are
// not, the soft limit is first raised towards the hard one (the standard remedy), to no more than
// the usual 1024, which programs started from here (the web browser) then inherit. Returns empty
// when they are free, else one English line naming the limit.
std::string TooFewFileDescriptors();

// The stack of every thread started from here on that does not ask for a size of its own: the
// toolkit's threads (its X event reader, its D-Bus connection, its image and drawing pools) touch
// about 12 KiB of theirs, and the 8 MiB glibc gives each by default (the stack limit) is address
// space reserved for nothing. It counts against a limit on the address space all the same.
inline constexpr std::size_t kThreadStackBytes = 512 * 1024;

// Keeps the address space of a session to what it uses: malloc serves every thread from its one
// main arena, instead of reserving 64 MiB more for each thread that allocates (up to eight for
// each processor), and threads get stacks of kThreadStackBytes. Call first, while the program has
// one thread: both settings apply to threads started later, and to the box process forked later.
void ReserveOnlyWhatIsUsed();

// Caps the toolkit's image pool at kImagePoolThreads, the threads TooFewThreads made room for.
// Call once the application exists.
void LimitImagePool();

} // namespace deskcalc
