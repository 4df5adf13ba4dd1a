// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The room a start needs under the limits on threads and open files, and the address space it
// reserves.

#include "start_limits.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <vector>

namespace deskcalc {

namespace {

// The threads of the check wait here until all have been tried.
std::mutex gateMutex;
std::condition_variable gateOpened;
bool gateOpen = false; // guarded by gateMutex

void *WaitAtGate(void *)
{
    std::unique_lock lock(gateMutex);
    gateOpened.wait(lock, [] { return gateOpen; });
    return nullptr;
}

// The entries of a /proc folder of this process's (its threads, its descriptors), or -1.
long EntriesOf(const char *folder)
{
    DIR *listing = ::opendir(folder);
    if (!listing)
        return -1;
    long count = 0;
    while (const dirent *entry = ::readdir(listing)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    ::closedir(listing);
    return count;
}

std::string Limit(int resource)
{
    rlimit limit = {};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return "unlimited";
    return std::to_string(limit.rlim_cur);
}

} // namespace

int ToolkitThreads()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // A thread the drawing pool cannot start is waited for for ever, in the middle of a paint.
    return kToolkitThreads + QThread::idealThreadCount();
#else
    return kToolkitThreads;
#endif
}

std::string TooFewThreads()
{
    pthread_attr_t small;
    pthread_attr_init(&small);
    pthread_attr_setstacksize(&small, 64 * 1024); // they only wait: no address space to speak of
    std::vector<pthread_t> threads(static_cast<std::size_t>(ToolkitThreads()));
    // One, unless a preloaded library runs threads of its own.
    const long tasksBefore = EntriesOf("/proc/self/task");
    int started = 0;
    int error = 0;
    {
        const std::lock_guard lock(gateMutex);
        gateOpen = false;
    }
    for (pthread_t &thread : threads) {
        error = ::pthread_create(&thread, &small, WaitAtGate, nullptr);
        if (error != 0)
            break;
        ++started;
    }
    pthread_attr_destroy(&small);
    {
        const std::lock_guard lock(gateMutex);
        gateOpen = true;
    }
    gateOpened.notify_all();
    for (int i = 0; i < started; ++i)
        ::pthread_join(threads[i], nullptr);
    // A joined thread still counts against the user's limit until the kernel has released it,
    // a moment after it woke its joiner; the toolkit's threads are started right after this.
    // The wait is bounded: it must not become a hang of its own.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (EntriesOf("/proc/self/task") > tasksBefore &&
           std::chrono::steady_clock::now() < deadline)
        ::sched_yield();
    if (started == static_cast<int>(threads.size()))
        return {};
    return "too few threads: " + std::to_string(started) + " of the " +
           std::to_string(threads.size()) + " the toolkit runs could be started (" +
           std::strerror(error) + "; the limit on the user's processes, RLIMIT_NPROC, is " +
           Limit(RLIMIT_NPROC) + ")";
}

std::string TooFewFileDescriptors()
{
    rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return {};
    const long open = EntriesOf("/proc/self/fd");
    if (open < 0) // no /proc: nothing to count by
        return {};
    const auto needed = static_cast<rlim_t>(open - 1 + kStartDescriptors); // less the listing's
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
        rlimit raised = limit;
        raised.rlim_cur = std::min<rlim_t>(limit.rlim_max, std::max<rlim_t>(needed, 1024));
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed)
        return {};
    return "too few file descriptors: the limit on open files, RLIMIT_NOFILE, is " +
           std::to_string(limit.rlim_cur) + " (hard limit " +
           (limit.rlim_max == RLIM_INFINITY ? std::string("unlimited")
                                            : std::to_string(limit.rlim_max)) +
           "), and a start needs " + std::to_string(needed) + " with " + std::to_string(open - 1) +
           " open";
}

void ReserveOnlyWhatIsUsed()
{
#if defined(__GLIBC__)
    ::mallopt(M_ARENA_MAX, 1);
    pthread_attr_t defaults;
    if (pthread_getattr_default_np(&defaults) == 0) {
        pthread_attr_setstacksize(&defaults, kThreadStackBytes);
        pthread_setattr_default_np(&defaults);
        pthread_attr_destroy(&defaults);
    }
#endif
}

void LimitImagePool()
{
    QThreadPool::globalInstance()->setMaxThreadCount(kImagePoolThreads);
}

} // namespace deskcalc
