// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The program's allocation functions, one request per child process (this program run again with
// the request's name): what each outcome of the C library becomes, with glibc's malloc next and
// with a preloaded checker's.

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTest>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <map>
#include <new>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Sizes the compiler cannot see, so that it does not warn of them.
volatile std::size_t kBeyondMemory = SIZE_MAX - 100;
volatile std::size_t kNotAnAlignment = SIZE_MAX / 2 + 2;
volatile std::size_t kHalfOfAll = SIZE_MAX / 2;
volatile std::size_t kFourGiB = std::size_t{1} << 32;
volatile qsizetype kToolkitStringLength = qsizetype{3} << 28; // 1.5 GiB of UTF-16

// What a request gave: "block", "null" and errno, or a function's error result. Requests that end
// the program print nothing here.
std::string Block(void *block)
{
    const int error = errno;
    if (block)
        return "block";
    return std::string("null ") + (error == 0 ? "0" : strerrorname_np(error));
}

std::string Result(int result)
{
    return std::string("result ") + (result == 0 ? "0" : strerrorname_np(result));
}

void *Nothing(void *)
{
    return nullptr;
}

// A thread with a stack of `stack` bytes (0: the default one).
std::string Thread(std::size_t stack)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stack != 0)
        pthread_attr_setstacksize(&attributes, stack);
    pthread_t thread;
    const int result = pthread_create(&thread, &attributes, Nothing, nullptr);
    if (result == 0)
        pthread_join(thread, nullptr);
    return Result(result);
}

// The requests, by name; each runs in a child process of its own.
const std::map<std::string, std::function<std::string()>> kRequests = {
    {"malloc", [] { return Block(std::malloc(64)); }},
    {"malloc of nothing", [] { return Block(std::malloc(0)); }},
    {"malloc beyond memory", [] { return Block(std::malloc(kBeyondMemory)); }},
    {"calloc overflowing", [] { return Block(std::calloc(kHalfOfAll, 4)); }},
    {"realloc to nothing",
     [] {
         errno = 0;
         return Block(std::realloc(std::malloc(8), 0)); // frees, and is no failure
     }},
    {"realloc beyond memory", [] { return Block(std::realloc(std::malloc(8), kBeyondMemory)); }},
    {"reallocarray overflowing", [] { return Block(reallocarray(nullptr, kFourGiB, kFourGiB)); }},
    {"memalign with no alignment", [] { return Block(memalign(kNotAnAlignment, 64)); }},
    {"aligned_alloc with no alignment",
     [] { return Block(std::aligned_alloc(kNotAnAlignment, 64)); }},
    {"posix_memalign with no alignment",
     [] {
         void *block = nullptr;
         return Result(posix_memalign(&block, 3, 64));
     }},
    {"posix_memalign beyond memory",
     [] {
         void *block = nullptr;
         return Result(posix_memalign(&block, 64, kBeyondMemory));
     }},
    {"valloc", [] { return Block(valloc(64)); }},
    {"pvalloc beyond memory", [] { return Block(pvalloc(kBeyondMemory)); }},
    {"new beyond memory", [] { return Block(::operator new(kBeyondMemory)); }},
    {"nothrow new[] beyond memory",
     [] { return Block(::operator new[](kBeyondMemory, std::nothrow)); }},
    {"thread", [] { return Thread(0); }},
    {"thread over the limit on threads",
     [] {
         // The limit binds no one with root's powers: the request runs as nobody.
         if (::geteuid() == 0 && ::setresuid(65534, 65534, 65534) != 0)
             return std::string("cannot leave root");
         const rlimit one = {1, 1};
         ::setrlimit(RLIMIT_NPROC, &one);
         return Thread(0);
     }},
    {"toolkit string beyond the address space limit",
     [] {
         // Qt's containers allocate with malloc and realloc, and answer a null block with an
         // exception nothing catches (Q_CHECK_PTR): the abort of the whole program.
         const rlimit room = {std::size_t{1} << 30, std::size_t{1} << 30};
         ::setrlimit(RLIMIT_AS, &room);
         QString text;
         text.resize(kToolkitStringLength);
         return std::string(text.isEmpty() ? "empty" : "grown");
     }},
    {"thread with a stack beyond the address space limit",
     [] {
         const rlimit room = {std::size_t{1} << 30, std::size_t{1} << 30};
         ::setrlimit(RLIMIT_AS, &room);
         return Thread(std::size_t{1} << 31);
     }},
};

// The fatal text for a request of this many bytes.
QByteArray OutOfMemoryText(const char *bytes)
{
    return QByteArray("运行时出错!\r\n\r\n错误信息：分配 ") + bytes + " 字节内存失败!\r\n";
}

} // namespace

class AllocationTest : public QObject
{
    Q_OBJECT

private slots:

    void EachOutcomeOfTheCLibrary_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QByteArray>("preload"); // LD_PRELOAD for the child
        QTest::addColumn<QByteArray>("gives");   // its printed outcome, or
        QTest::addColumn<QByteArray>("fatal");   // the fatal text and status -1
        const QByteArray none;
        const QByteArray checker("libc_malloc_debug.so.0");
        const auto row = [](const char *request, const QByteArray &preload, const char *gives,
                            const QByteArray &fatal) {
            QTest::addRow("%s%s", request, preload.isEmpty() ? "" : ", checker preloaded")
                << QString::fromUtf8(request) << preload << QByteArray(gives) << fatal;
        };
        // Requests that are met, and failures other than for want of memory: glibc's answer.
        row("malloc", none, "block", {});
        row("malloc of nothing", none, "block", {});
        row("realloc to nothing", none, "null 0", {});
        row("memalign with no alignment", none, "null EINVAL", {});
        row("aligned_alloc with no alignment", none, "null EINVAL", {});
        row("posix_memalign with no alignment", none, "result EINVAL", {});
        row("valloc", none, "block", {});
        row("pvalloc beyond memory", none, "null ENOMEM", {}); // not a block of a page
        row("thread", none, "result 0", {});
        row("thread over the limit on threads", none, "result EAGAIN", {});
        // Requests for memory that cannot be met: the fatal text with the bytes asked for, the
        // product in full where it overflows.
        row("malloc beyond memory", none, "", OutOfMemoryText("18446744073709551515"));
        row("calloc overflowing", none, "", OutOfMemoryText("36893488147419103228"));
        row("realloc beyond memory", none, "", OutOfMemoryText("18446744073709551515"));
        row("reallocarray overflowing", none, "", OutOfMemoryText("18446744073709551616"));
        row("posix_memalign beyond memory", none, "", OutOfMemoryText("18446744073709551515"));
        row("new beyond memory", none, "", OutOfMemoryText("18446744073709551515"));
        row("nothrow new[] beyond memory", none, "", OutOfMemoryText("18446744073709551515"));
        row("thread with a stack beyond the address space limit", none, "",
            OutOfMemoryText("2147483648"));
        // With a checker's malloc next, the C library's requests are the checker's to answer;
        // C++'s new still ends the program.
        row("malloc", checker, "block", {});
        row("malloc beyond memory", checker, "null ENOMEM", {});
        row("calloc overflowing", checker, "null ENOMEM", {});
        row("pvalloc beyond memory", checker, "null ENOMEM", {});
        row("memalign with no alignment", checker, "null EINVAL", {});
        row("new beyond memory", checker, "", OutOfMemoryText("18446744073709551515"));
    }

    void EachOutcomeOfTheCLibrary()
    {
        QFETCH(QString, request);
        QFETCH(QByteArray, preload);
        QFETCH(QByteArray, gives);
        QFETCH(QByteArray, fatal);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("LD_PRELOAD"));
        if (!preload.isEmpty())
            environment.insert(QStringLiteral("LD_PRELOAD"), QString::fromLatin1(preload));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("request"), request});
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        const QByteArray printed = child.readAllStandardOutput().trimmed();
        if (fatal.isEmpty()) {
            QCOMPARE(printed, gives);
            QCOMPARE(child.readAllStandardError(), QByteArray());
            QCOMPARE(child.exitCode(), 0);
        } else {
            QCOMPARE(child.readAllStandardError(), fatal);
            QCOMPARE(printed, QByteArray());
            QCOMPARE(child.exitCode(), 255); // -1
        }
    }

    // A toolkit string that cannot grow under a limit on the address space: the fatal text with
    // at least the bytes of the string, and status -1, not Qt's abort.
    void AToolkitStringThatCannotGrowEndsTheProgram()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("LD_PRELOAD"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("request"),
                     QStringLiteral("toolkit string beyond the address space limit")});
        QVERIFY(child.waitForFinished(20000));
        const QString written = QString::fromUtf8(child.readAllStandardError());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 255); // -1
        const QRegularExpressionMatch fatal =
            QRegularExpression(QStringLiteral("^运行时出错!\\r\\n\\r\\n错误信息：分配 (\\d+) "
                                              "字节内存失败!\\r\\n$"))
                .match(written);
        QVERIFY2(fatal.hasMatch(), qPrintable(written));
        QVERIFY(fatal.captured(1).toULongLong() >=
                2 * static_cast<qulonglong>(kToolkitStringLength));
        QCOMPARE(child.readAllStandardOutput(), QByteArray());
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "request") == 0) {
        const auto request = kRequests.find(argv[2]);
        if (request == kRequests.end())
            return 2;
        const std::string outcome = request->second();
        std::printf("%s\n", outcome.c_str());
        return 0;
    }
    QCoreApplication application(argc, argv);
    AllocationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "allocation_test.moc"
