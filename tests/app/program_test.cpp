// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The real deskcalc program, and the program with a failing start-up, as child processes: exit
// statuses and what they write to standard error.

#include <QFile>
#include <QProcess>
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
