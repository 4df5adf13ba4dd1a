// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The real deskcalc program, and the program with a failing start-up, as child processes: exit
// statuses and what they write to standard error.

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// True once the process has a handler of its own for SIGTERM (SigCgt in /proc/PID/status):
// from then on a SIGTERM is the window's close request rather than the end of the process.
bool CatchesTermination(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong caught = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (caught & (1ull << (SIGTERM - 1))) != 0;
        }
    }
    return false;
}

// True once the program has forked its out-of-memory box process, the first thing it does after
// its own start and before the toolkit starts.
bool HasForkedItsBoxProcess(qint64 pid)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    return children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty();
}

QProcessEnvironment OffscreenEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

} // namespace

class ProgramTest : public QObject
{
    Q_OBJECT

private slots:

    void TerminationEndsTheProgramWithStatusZero()
    {
        QProcess program;
        program.setProcessEnvironment(OffscreenEnvironment());
        program.start(QStringLiteral(DESKCALC_BINARY), {});
        QVERIFY(program.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(CatchesTermination(program.processId()), 20000);
        QVERIFY(program.state() == QProcess::Running); // started and still running
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // A start and end with a locale whose character encoding is not UTF-8 (the C locale of a
    // session without LANG) write nothing to standard error: Qt 6.8 and later switch to a UTF-8
    // locale then and would say so in four lines.
    void StartInTheCLocaleWritesNothing_data()
    {
        QTest::addColumn<QStringList>("locale"); // NAME=value set after every locale variable went
        QTest::newRow("no locale variable") << QStringList{};
        QTest::newRow("LANG=C") << QStringList{QStringLiteral("LANG=C")};
        QTest::newRow("LC_ALL=POSIX") << QStringList{QStringLiteral("LC_ALL=POSIX")};
    }

    void StartInTheCLocaleWritesNothing()
    {
        QFETCH(QStringList, locale);
        QProcessEnvironment variables = OffscreenEnvironment();
        for (const QString &name : variables.keys()) {
            if (name == QLatin1String("LANG") || name == QLatin1String("LANGUAGE") ||
                name.startsWith(QLatin1String("LC_")))
                variables.remove(name);
        }
        for (const QString &setting : locale)
            variables.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        // As in a desktop session (Qt 6.4 warns without one, whatever the locale).
        const QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        variables.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        QProcess program;
        program.setProcessEnvironment(variables);
        program.start(QStringLiteral(DESKCALC_BINARY), {});
        QVERIFY(program.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(
            CatchesTermination(program.processId()) || program.state() != QProcess::Running, 20000);
        const bool started = program.state() == QProcess::Running;
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(20000));
        const QByteArray written = program.readAllStandardError();
        QVERIFY2(started, written.constData());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(written, QByteArray());
    }

    // A burst of termination requests: the first closes the window, the later ones change
    // nothing, whenever they come; the end processing runs once and the status is 0, run after
    // run.
    void TerminationBurstEndsWithStatusZero_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("gapMicroseconds");
        QTest::newRow("two, 1 ms apart") << 2 << 1000;
        QTest::newRow("200, 0.1 ms apart") << 200 << 100;
    }

    void TerminationBurstEndsWithStatusZero()
    {
        QFETCH(int, count);
        QFETCH(int, gapMicroseconds);
        for (int run = 1; run <= 5; ++run) {
            QProcess program;
            program.setProcessEnvironment(OffscreenEnvironment());
            program.start(QStringLiteral(DESKCALC_BINARY), {});
            QVERIFY(program.waitForStarted(10000));
            QTRY_VERIFY_WITH_TIMEOUT(CatchesTermination(program.processId()), 20000);
            for (int i = 0; i < count; ++i) {
                ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
                if (gapMicroseconds > 0)
                    ::usleep(static_cast<useconds_t>(gapMicroseconds));
            }
            QVERIFY(program.waitForFinished(20000));
            const QByteArray where = "run " + QByteArray::number(run);
            QVERIFY2(program.exitStatus() == QProcess::NormalExit, where.constData());
            QVERIFY2(program.exitCode() == 0, where.constData());
        }
    }

    // A termination request at any moment of the start, from the program's first steps to its
    // window on screen, ends it with status 0: as the window's close request once the window
    // is there, at once before. The moments are counted from the box process's fork (the
    // program's start, before the toolkit); before the program's own first instruction a
    // signal can only do what the system does with it.
    void TerminationRequestAtAnyMomentOfTheStartEndsWithStatusZero_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("runs");
        QTest::newRow("SIGTERM, a session's or a shutdown's") << int(SIGTERM) << 100;
        QTest::newRow("SIGINT, Ctrl+C") << int(SIGINT) << 10;
        QTest::newRow("SIGHUP, the terminal closed") << int(SIGHUP) << 10;
    }

    void TerminationRequestAtAnyMomentOfTheStartEndsWithStatusZero()
    {
        QFETCH(int, signal);
        QFETCH(int, runs);
        QRandomGenerator random(22); // the same moments every run of the test
        QMap<int, int> statuses;     // status (128 + signal when killed) -> runs
        QStringList failed;
        for (int run = 1; run <= runs; ++run) {
            const int delayMicroseconds = random.bounded(40001); // 0 to 40 ms
            QProcess program;
            program.setProcessEnvironment(OffscreenEnvironment());
            program.setChildProcessModifier([] { // as a terminal starts it: nothing ignored
                std::signal(SIGINT, SIG_DFL);
                std::signal(SIGHUP, SIG_DFL);
            });
            program.start(QStringLiteral(DESKCALC_BINARY), {});
            QVERIFY(program.waitForStarted(10000));
            const auto pid = static_cast<pid_t>(program.processId());
            // Watched closely (QTRY_VERIFY looks every 50 ms, far too seldom for this).
            QElapsedTimer waiting;
            waiting.start();
            while (!HasForkedItsBoxProcess(pid) && program.state() == QProcess::Running &&
                   waiting.elapsed() < 20000)
                ::usleep(100);
            QVERIFY2(HasForkedItsBoxProcess(pid), program.readAllStandardError().constData());
            ::usleep(static_cast<useconds_t>(delayMicroseconds));
            ::kill(pid, signal);
            QVERIFY(program.waitForFinished(20000));
            const int status = program.exitStatus() == QProcess::NormalExit
                                   ? program.exitCode()
                                   : 128 + signal; // a crash would show in the status too
            ++statuses[status];
            if (status != 0)
                failed
                    << QStringLiteral("%1 after %2 ms").arg(status).arg(delayMicroseconds / 1000.0);
        }
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QStringLiteral(", "))));
        QCOMPARE(statuses.value(0), runs);
    }

    // The toolkit's own options are arguments like any other: ignored. A platform that does
    // not exist would end the program at once if the toolkit read it.
    void ToolkitOptionsOnTheCommandLineAreIgnored()
    {
        QProcess program;
        program.setProcessEnvironment(OffscreenEnvironment());
        program.start(QStringLiteral(DESKCALC_BINARY),
                      {QStringLiteral("-platform"), QStringLiteral("no-such-platform"),
                       QStringLiteral("-reverse"), QStringLiteral("-qwindowgeometry"),
                       QStringLiteral("400x300+10+10"), QStringLiteral("-qwindowtitle"),
                       QStringLiteral("Hello")});
        QVERIFY(program.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(
            CatchesTermination(program.processId()) || program.state() != QProcess::Running, 20000);
        QVERIFY2(program.state() == QProcess::Running, program.readAllStandardError().constData());
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // No window system to show the window on: the fatal path for a window that cannot be
    // created, its text on standard error and one line with the cause, never Qt's abort.
    void WithoutAWindowSystemTheWindowCannotBeCreated_data()
    {
        QTest::addColumn<QStringList>("environment"); // NAME=value sets, NAME removes
        QTest::addColumn<QByteArray>("cause");
        const QStringList noDisplay{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"),
                                    QStringLiteral("WAYLAND_DISPLAY")};
        QTest::newRow("no display") << noDisplay
                                    << QByteArray("deskcalc: no display to show the "
                                                  "window on (DISPLAY and "
                                                  "WAYLAND_DISPLAY are not set)\n");
        QTest::newRow("X display unreachable")
            << (QStringList(noDisplay) << QStringLiteral("DISPLAY=:4711"))
            << QByteArray("deskcalc: cannot connect to the X display :4711\n");
        QTest::newRow("Wayland display unreachable")
            << (QStringList(noDisplay) << QStringLiteral("WAYLAND_DISPLAY=/nonexistent/wayland-9"))
            << QByteArray("deskcalc: cannot connect to the Wayland display "
                          "/nonexistent/wayland-9\n");
        QTest::newRow("no such platform plugin")
            << (QStringList(noDisplay) << QStringLiteral("QT_QPA_PLATFORM=nosuch"))
            << QByteArray("deskcalc: the window system could not be started: Could not find the "
                          "Qt platform plugin \"nosuch\" in \"\"\n");
        // Qt warns once for each platform of the list it tries; the last one it tried is the
        // one that failed last.
        QTest::newRow("no platform plugin of a list")
            << (QStringList(noDisplay) << QStringLiteral("QT_QPA_PLATFORM=nosuch;alsonot"))
            << QByteArray("deskcalc: the window system could not be started: Could not find the "
                          "Qt platform plugin \"alsonot\" in \"\"\n");
    }

    void WithoutAWindowSystemTheWindowCannotBeCreated()
    {
        QFETCH(QStringList, environment);
        QFETCH(QByteArray, cause);
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const QString &change : environment) {
            const qsizetype equals = change.indexOf(u'=');
            if (equals < 0)
                variables.remove(change);
            else
                variables.insert(change.left(equals), change.mid(equals + 1));
        }
        QProcess program;
        program.setProcessEnvironment(variables);
        program.start(QStringLiteral(DESKCALC_BINARY), {});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit); // no abort, no core
        QCOMPARE(program.exitCode(), 255);                    // -1
        QCOMPARE(program.readAllStandardError(),
                 QByteArray("运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n") + cause);
    }

    // Standard error is a pipe nobody reads any more: the fatal text cannot be written, and the
    // program still ends with -1 rather than by SIGPIPE.
    void FatalTextIntoAClosedPipeEndsWithStatusMinusOne()
    {
        int ends[2] = {-1, -1};
        QVERIFY(::pipe2(ends, O_CLOEXEC) == 0);
        ::close(ends[0]);
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            variables.remove(QString::fromLatin1(name));
        QProcess program;
        program.setProcessEnvironment(variables);
        program.setChildProcessModifier([writeEnd = ends[1]] { ::dup2(writeEnd, STDERR_FILENO); });
        program.start(QStringLiteral(DESKCALC_BINARY), {});
        const bool finished = program.waitForFinished(20000);
        ::close(ends[1]);
        QVERIFY(finished);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 255);
    }

    void FatalStartUpEndsWithStatusMinusOne_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("text");
        QTest::newRow("form description unreadable")
            << "form"
            << "运行时出错!\r\n\r\n错误信息：载入窗口模板数据段出错!\r\n";
        QTest::newRow("window cannot be created")
            << "window"
            << "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n";
    }

    void FatalStartUpEndsWithStatusMinusOne()
    {
        QFETCH(QString, failing);
        QFETCH(QString, text);
        QProcess program;
        program.setProcessEnvironment(OffscreenEnvironment());
        program.start(QStringLiteral(FATAL_START_PROBE), {failing});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 255); // -1
        // No box can be seen offscreen: its text goes to standard error, CR LF and all.
        QVERIFY2(program.readAllStandardError().contains(text.toUtf8()), qPrintable(failing));
    }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "program_test.moc"
