// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The program's own allocation functions, for every library in the process: C++'s operator new
// family, the C library's malloc family and thread creation (a thread's stack is the one large
// request that does not go through malloc). Each hands the request to the C library's own
// function and, when that cannot meet it, ends the program through OutOfMemory with the size
// asked for, rather than returning a null that the caller in Qt, GLib or fontconfig would
// answer with an abort, a crash or a window that never paints. Built into the program only;
// the sanitizers bring allocation functions of their own.

#include "out_of_memory.h"

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <malloc.h>
#include <new>
#include <pthread.h>
#include <unistd.h>

// The C library's own allocation functions: glibc exports them under these names but declares them
// in no header, so the names are its, not ours.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *block, std::size_t size);
void *__libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void *block);
}

// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)

namespace {

void *Checked(void *block, std::size_t size)
{
    if (!block && size != 0)
        deskcalc::OutOfMemory(size);
    return block;
}

std::size_t Product(std::size_t count, std::size_t size)
{
    std::size_t product = 0;
    if (__builtin_mul_overflow(count, size, &product))
        deskcalc::OutOfMemory(SIZE_MAX);
    return product;
}

bool PowerOfTwo(std::size_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

void *New(std::size_t size)
{
    return Checked(__libc_malloc(size ? size : 1), size ? size : 1);
}

void *AlignedNew(std::size_t size, std::align_val_t alignment)
{
    const std::size_t bytes = size ? size : 1;
    return Checked(__libc_memalign(static_cast<std::size_t>(alignment), bytes), bytes);
}

} // namespace

extern "C" {

void *malloc(std::size_t size)
{
    return Checked(__libc_malloc(size), size);
}

void free(void *block)
{
    __libc_free(block);
}

void *calloc(std::size_t count, std::size_t size)
{
    const std::size_t bytes = Product(count, size);
    return Checked(__libc_calloc(count, size), bytes);
}

void *realloc(void *block, std::size_t size)
{
    return Checked(__libc_realloc(block, size), size);
}

void *reallocarray(void *block, std::size_t count, std::size_t size)
{
    return realloc(block, Product(count, size));
}

void *memalign(std::size_t alignment, std::size_t size)
{
    return Checked(__libc_memalign(alignment, size), size);
}

void *aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void **block, std::size_t alignment, std::size_t size)
{
    if (!PowerOfTwo(alignment) || alignment % sizeof(void *) != 0)
        return EINVAL;
    *block = memalign(alignment, size);
    return 0;
}

void *valloc(std::size_t size)
{
    return memalign(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), size);
}

void *pvalloc(std::size_t size)
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return memalign(page, (size + page - 1) / page * page);
}

int pthread_create(pthread_t *thread, const pthread_attr_t *attributes, void *(*start)(void *),
                   void *argument)
{
    using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    static const auto create = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    const int result = create(thread, attributes, start, argument);
    if (result == EAGAIN || result == ENOMEM) {
        // The stack could not be mapped.
        std::size_t stack = 0;
        pthread_attr_t defaults;
        if (attributes) {
            pthread_attr_getstacksize(attributes, &stack);
        } else if (pthread_getattr_default_np(&defaults) == 0) {
            pthread_attr_getstacksize(&defaults, &stack);
            pthread_attr_destroy(&defaults);
        }
        deskcalc::OutOfMemory(stack);
    }
    return result;
}

} // extern "C"

void *operator new(std::size_t size)
{
    return New(size);
}

void *operator new[](std::size_t size)
{
    return New(size);
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return New(size);
}

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return New(size);
}

void *operator new(std::size_t size, std::align_val_t alignment)
{
    return AlignedNew(size, alignment);
}

void *operator new[](std::size_t size, std::align_val_t alignment)
{
    return AlignedNew(size, alignment);
}

void *operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept
{
    return AlignedNew(size, alignment);
}

void *operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept
{
    return AlignedNew(size, alignment);
}

void operator delete(void *block) noexcept
{
    __libc_free(block);
}

void operator delete[](void *block) noexcept
{
    __libc_free(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    __libc_free(block);
}

void operator delete[](void *block, std::size_t) noexcept
{
    __libc_free(block);
}

void operator delete(void *block, std::align_val_t) noexcept
{
    __libc_free(block);
}

void operator delete[](void *block, std::align_val_t) noexcept
{
    __libc_free(block);
}

void operator delete(void *block, std::size_t, std::align_val_t) noexcept
{
    __libc_free(block);
}

void operator delete[](void *block, std::size_t, std::align_val_t) noexcept
{
    __libc_free(block);
}

#endif
