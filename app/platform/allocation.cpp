// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The program's own allocation functions: a request for memory that cannot be met ends the
// program through OutOfMemory with the number of bytes asked for, rather than returning a null
// that the caller would answer with a crash or an abort.
//
// - C++'s replaceable operator new, for the program's own requests and Qt's that go through new.
// - glibc's malloc, calloc, realloc, reallocarray and posix_memalign, replaced the way glibc
//   supports (symbol interposition, the next definition found with dlsym). Qt's containers and
//   the C libraries below Qt allocate through these, not through new, and answer a null block
//   with an abort or a crash: a QString that cannot grow throws std::bad_alloc from Q_CHECK_PTR,
//   which nothing catches and which names no size. Without these, allocation_test's toolkit
//   string ends in SIGABRT, and starts under address-space limits just above the smallest that
//   maps the program (deskcalc_out_of_memory.py) crash or hang instead. Each hands the request
//   on, unchanged, to the definition that would have had it, and reports only a failure for want
//   of memory (ENOMEM); every other outcome, and every function the program's libraries do not
//   call (memalign, valloc, pvalloc, ...), stays glibc's. Where something else supplies malloc (a
//   preloaded allocator or checker, a sanitizer's runtime) or the program runs under valgrind,
//   they only hand requests on.
// - glibc's pthread_create, for a thread's stack, the one large request that does not go through
//   malloc: glibc answers it with EAGAIN, as it does a limit on threads, and the toolkit waits for
//   ever on a thread of its pool that never came (allocation_test's thread beyond the limit). A
//   stack of the same size that cannot be mapped either tells the two apart; a limit on threads
//   stays the toolkit's to answer.
// Sanitizer builds have none of this: the sanitizers bring allocation functions of their own.

#include "fatal_end.h"
#include "out_of_memory.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>
#if defined(__GLIBC__)
#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#endif

#if defined(__has_feature)
#define DESKCALC_HAS_FEATURE(name) __has_feature(name)
#else
#define DESKCALC_HAS_FEATURE(name) 0
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) ||                               \
    defined(__SANITIZE_HWADDRESS__) || DESKCALC_HAS_FEATURE(address_sanitizer) ||                  \
    DESKCALC_HAS_FEATURE(memory_sanitizer) || DESKCALC_HAS_FEATURE(thread_sanitizer) ||            \
    DESKCALC_HAS_FEATURE(leak_sanitizer) || DESKCALC_HAS_FEATURE(hwaddress_sanitizer) ||           \
    DESKCALC_HAS_FEATURE(dataflow_sanitizer)
#define DESKCALC_SANITIZED 1
#endif

#if !defined(DESKCALC_SANITIZED)

void *operator new(std::size_t size)
{
    const std::size_t bytes = size != 0 ? size : 1; // a block of its own even for nothing
    void *block = std::malloc(bytes);
    if (!block)
        deskcalc::OutOfMemory(bytes);
    return block;
}

void *operator new(std::size_t size, std::align_val_t alignment)
{
    const std::size_t bytes = size != 0 ? size : 1;
    void *block = std::aligned_alloc(static_cast<std::size_t>(alignment), bytes);
    if (!block)
        deskcalc::OutOfMemory(bytes);
    return block;
}

// The other forms (arrays, nothrow, sized) come to these two from the C++ library's own.
void operator delete(void *block) noexcept
{
    std::free(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void *block, std::align_val_t) noexcept
{
    std::free(block);
}

#if defined(__GLIBC__)

namespace {

// The next definitions after the program's own, and whether a failure of theirs is reported.
struct NextAllocator {
    decltype(&::malloc) malloc;
    decltype(&::calloc) calloc;
    decltype(&::realloc) realloc;
    decltype(&::reallocarray) reallocarray;
    decltype(&::posix_memalign) posixMemalign;
    decltype(&::pthread_create) pthreadCreate;
    bool reports;
};

// The version of glibc's first ABI on this processor, which its malloc family carries.
#if defined(__x86_64__) && defined(__LP64__)
constexpr const char *kFirstVersion = "GLIBC_2.2.5";
constexpr const char *kPosixMemalignVersion = kFirstVersion;
#elif defined(__aarch64__)
constexpr const char *kFirstVersion = "GLIBC_2.17";
constexpr const char *kPosixMemalignVersion = kFirstVersion;
#elif defined(__arm__)
constexpr const char *kFirstVersion = "GLIBC_2.4";
constexpr const char *kPosixMemalignVersion = kFirstVersion;
#elif defined(__i386__)
constexpr const char *kFirstVersion = "GLIBC_2.0";
constexpr const char *kPosixMemalignVersion = "GLIBC_2.2";
#else
constexpr const char *kFirstVersion = nullptr;
constexpr const char *kPosixMemalignVersion = nullptr;
#endif

bool InLibc(void *function)
{
    Dl_info library = {};
    if (::dladdr(function, &library) == 0 || !library.dli_fname)
        return false;
    const char *name = std::strrchr(library.dli_fname, '/');
    return std::strncmp(name ? name + 1 : library.dli_fname, "libc.so", 7) == 0;
}

// The definition the libraries' references would reach without the program's: the next one by
// name (glibc's, or a preloaded allocator's), or a preloaded checker's that defines glibc's
// versioned name only (libc_malloc_debug), which a lookup by name passes by.
template <typename Function> void Find(Function &function, const char *name, const char *version)
{
    void *found = ::dlsym(RTLD_NEXT, name);
    if (void *versioned = version ? ::dlvsym(RTLD_NEXT, name, version) : nullptr;
        versioned && InLibc(found))
        found = versioned;
    function = reinterpret_cast<Function>(found);
}

// Found on the first request, which the C++ library's start makes before any thread exists
// (dlsym takes no memory when it finds the name). Failures are reported where glibc's own malloc
// comes next, and not under valgrind, which redirects glibc's functions to its own as the program
// runs and names its core in LD_PRELOAD.
const NextAllocator &Next()
{
    static NextAllocator next;
    static std::atomic<bool> found{false};
    if (!found.load(std::memory_order_acquire)) {
        Find(next.malloc, "malloc", kFirstVersion);
        Find(next.calloc, "calloc", kFirstVersion);
        Find(next.realloc, "realloc", kFirstVersion);
        Find(next.reallocarray, "reallocarray", nullptr);
        Find(next.posixMemalign, "posix_memalign", kPosixMemalignVersion);
        Find(next.pthreadCreate, "pthread_create", nullptr);
        const char *preloaded = std::getenv("LD_PRELOAD");
        next.reports = InLibc(reinterpret_cast<void *>(next.malloc)) &&
                       !(preloaded && std::strstr(preloaded, "vgpreload"));
        found.store(true, std::memory_order_release);
    }
    return next;
}

#if defined(DESKCALC_FAULT_INJECTION)
// The test build fails the request numbered DESKCALC_FAIL_ALLOCATION (from 1) as glibc would
// when out of memory, and first writes "deskcalc: failing COUNT × SIZE bytes" to standard error,
// so that the test knows the size the fatal text must name. With 0 it fails none, and writes how
// many there were when the program ends.
std::atomic<long> requests{0};

// The program's own process: the box process forked from it counts on from the fork and fails
// its own request of that number too, but writes nothing (out_of_memory.h).
pid_t programProcess = 0;

long Failing()
{
    static const long failing = [] {
        programProcess = ::getpid(); // on the first request, long before any fork
        const char *number = std::getenv("DESKCALC_FAIL_ALLOCATION");
        return number ? std::strtol(number, nullptr, 10) : -1;
    }();
    return failing;
}

bool FailsHere()
{
    return Failing() >= 0 && requests.fetch_add(1) + 1 == Failing();
}

// Writes the number in decimal to standard error; allocates nothing.
void WriteDecimal(std::size_t number)
{
    char digits[24];
    std::size_t at = sizeof digits;
    do {
        digits[--at] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    deskcalc::WriteFatalText(digits + at, sizeof digits - at);
}

void TellFailing(std::size_t count, std::size_t size)
{
    if (::getpid() != programProcess)
        return;
    static const char kHead[] = "deskcalc: failing ";
    static const char kTimes[] = " × ";
    static const char kTail[] = " bytes\n";
    deskcalc::WriteFatalText(kHead, sizeof kHead - 1);
    WriteDecimal(count);
    deskcalc::WriteFatalText(kTimes, sizeof kTimes - 1);
    WriteDecimal(size);
    deskcalc::WriteFatalText(kTail, sizeof kTail - 1);
}

const struct RequestCount {
    ~RequestCount()
    {
        if (Failing() == 0)
            std::fprintf(stderr, "deskcalc: %ld allocation requests\n", requests.load());
    }
} kRequestCount;
#else
constexpr bool FailsHere()
{
    return false;
}

void TellFailing(std::size_t, std::size_t) {}
#endif

// Runs one request of count × size bytes: its block, or the end of the program when the request
// failed for want of memory.
template <typename Request> void *Checked(std::size_t count, std::size_t size, Request request)
{
    const NextAllocator &next = Next();
    if (next.reports && FailsHere()) {
        TellFailing(count, size);
        deskcalc::OutOfMemory(count, size);
    }
    const int before = errno;
    errno = 0;
    void *block = request(next);
    if (!block && errno == ENOMEM && next.reports)
        deskcalc::OutOfMemory(count, size);
    if (errno == 0)
        errno = before;
    return block;
}

} // namespace

extern "C" {

void *malloc(std::size_t size)
{
    return Checked(1, size, [&](const NextAllocator &next) { return next.malloc(size); });
}

void *calloc(std::size_t count, std::size_t size)
{
    return Checked(count, size,
                   [&](const NextAllocator &next) { return next.calloc(count, size); });
}

void *realloc(void *block, std::size_t size)
{
    return Checked(1, size, [&](const NextAllocator &next) { return next.realloc(block, size); });
}

void *reallocarray(void *block, std::size_t count, std::size_t size)
{
    return Checked(count, size, [&](const NextAllocator &next) {
        return next.reallocarray(block, count, size);
    });
}

int posix_memalign(void **block, std::size_t alignment, std::size_t size)
{
    int result = 0; // its failure is its result, not errno
    Checked(1, size, [&](const NextAllocator &next) -> void * {
        result = next.posixMemalign(block, alignment, size);
        errno = result;
        return result == 0 ? *block : nullptr;
    });
    return result;
}

int pthread_create(pthread_t *thread, const pthread_attr_t *attributes, void *(*start)(void *),
                   void *argument)
{
    const NextAllocator &next = Next();
    const int result = next.pthreadCreate(thread, attributes, start, argument);
    if (result != EAGAIN || !next.reports)
        return result;
    std::size_t stack = 0;
    pthread_attr_t defaults;
    if (attributes) {
        pthread_attr_getstacksize(attributes, &stack);
    } else if (pthread_getattr_default_np(&defaults) == 0) {
        pthread_attr_getstacksize(&defaults, &stack);
        pthread_attr_destroy(&defaults);
    }
    void *probe = ::mmap(nullptr, stack, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (probe == MAP_FAILED && errno == ENOMEM)
        deskcalc::OutOfMemory(stack);
    if (probe != MAP_FAILED)
        ::munmap(probe, stack);
    return result;
}

} // extern "C"

#endif // __GLIBC__

#endif // !DESKCALC_SANITIZED
