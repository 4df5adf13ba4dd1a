// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// A session manager with one client, as the desktop's would be at a logout.
//   session_manager_probe PROGRAM
// Starts PROGRAM with SESSION_MANAGER naming this manager and prints "started PID". Then a line
// on standard input (the caller has seen the window) says what happens:
//   logout  asks the client to save itself for a shutdown, as at a logout, and prints "saved yes"
//           or "saved no" with the client's answer; on yes, tells it to die, as the logout
//           proceeds, and prints "ended STATUS" once PROGRAM has ended. Exit status 0 when the
//           client agreed and PROGRAM ended with status 0.
//   vanish  drops the client's connection as a manager that crashed would, and prints "vanished";
//           at the next line sends PROGRAM a termination request and prints "ended STATUS" once
//           it has ended ("ended before, with STATUS" when PROGRAM ended before). Exit status 0
//           when PROGRAM ended then with status 0.
// Otherwise 1; 2 for a usage or setup error.

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The ICE and SM libraries keep a manager's listeners and connections until the process ends,
// some of them where no pointer of theirs is left: the leak check of a sanitizer build would
// report them as this probe's. The program's own leaks are checked in the program.
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming): the name is LSan's
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libICE.so\nleak:libSM.so\n";
}

namespace {

SmsConn client = nullptr;
bool registered = false;
int saved = -1; // -1 no answer yet, else the success flag of SaveYourselfDone

Status RegisterClient(SmsConn connection, SmPointer, char *)
{
    SmsRegisterClientReply(connection, SmsGenerateClientID(connection));
    registered = true;
    return 1;
}

void SaveYourselfDone(SmsConn, SmPointer, Bool success)
{
    saved = success ? 1 : 0;
}

void SetProperties(SmsConn, SmPointer, int count, SmProp **properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void DeleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void CloseConnection(SmsConn connection, SmPointer, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    SmsCleanUp(connection);
    client = nullptr;
}

void InteractRequest(SmsConn, SmPointer, int) {}

void InteractDone(SmsConn, SmPointer, Bool) {}

void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void SaveYourselfPhase2Request(SmsConn, SmPointer) {}

void GetProperties(SmsConn connection, SmPointer)
{
    SmsReturnProperties(connection, 0, nullptr);
}

Status NewClient(SmsConn connection, SmPointer, unsigned long *mask, SmsCallbacks *callbacks,
                 char **)
{
    client = connection;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = RegisterClient;
    callbacks->interact_request.callback = InteractRequest;
    callbacks->interact_done.callback = InteractDone;
    callbacks->save_yourself_request.callback = SaveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = SaveYourselfDone;
    callbacks->close_connection.callback = CloseConnection;
    callbacks->set_properties.callback = SetProperties;
    callbacks->delete_properties.callback = DeleteProperties;
    callbacks->get_properties.callback = GetProperties;
    return 1;
}

Bool AnyHost(char *)
{
    return True; // the client is this machine's test program
}

// Serves the listeners and the connections until done() or the time runs out (false then).
template <typename Done>
bool Serve(IceListenObj *listeners, int listenerCount, std::vector<IceConn> &connections, Done done,
           int seconds, bool readStdin = false)
{
    for (int tick = 0; tick < seconds * 20 && !done(); ++tick) {
        std::vector<pollfd> watched;
        watched.reserve(static_cast<std::size_t>(listenerCount) + connections.size() + 1);
        for (int i = 0; i < listenerCount; ++i)
            watched.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        for (IceConn connection : connections)
            watched.push_back({IceConnectionNumber(connection), POLLIN, 0});
        if (readStdin)
            watched.push_back({STDIN_FILENO, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), 50) <= 0)
            continue;
        for (int i = 0; i < listenerCount; ++i) {
            if (!(watched[static_cast<std::size_t>(i)].revents & POLLIN))
                continue;
            IceAcceptStatus status;
            if (IceConn accepted = IceAcceptConnection(listeners[i], &status))
                connections.push_back(accepted);
        }
        for (std::size_t i = 0; i < connections.size(); ++i) {
            if (watched[static_cast<std::size_t>(listenerCount) + i].revents & (POLLIN | POLLHUP))
                IceProcessMessages(connections[i], nullptr, nullptr);
        }
        if (readStdin && (watched.back().revents & (POLLIN | POLLHUP)))
            return true;
    }
    return done();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: session_manager_probe PROGRAM\n", stderr);
        return 2;
    }
    char error[256] = "";
    IceListenObj *listeners = nullptr;
    int listenerCount = 0;
    if (!SmsInitialize("deskcalc-test", "1.0", NewClient, nullptr, AnyHost, sizeof error, error) ||
        !IceListenForConnections(&listenerCount, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "session_manager_probe: %s\n", error);
        return 2;
    }
    for (int i = 0; i < listenerCount; ++i)
        IceSetHostBasedAuthProc(listeners[i], AnyHost);
    char *address = IceComposeNetworkIdList(listenerCount, listeners);
    const pid_t program = ::fork();
    if (program == 0) {
        ::setenv("SESSION_MANAGER", address, 1);
        ::execl(argv[1], argv[1], static_cast<char *>(nullptr));
        ::_exit(127);
    }
    std::printf("started %d\n", static_cast<int>(program));
    std::fflush(stdout);

    std::vector<IceConn> connections;
    const auto never = [] { return false; };
    const bool asked = Serve(listeners, listenerCount, connections, never, 60, true);
    char line[64] = "";
    if (asked && !std::fgets(line, sizeof line, stdin))
        line[0] = '\0';
    if (std::string(line) == "vanish\n") {
        for (IceConn connection : connections) // the other end sees the connection break
            ::shutdown(IceConnectionNumber(connection), SHUT_RDWR);
        std::printf("vanished\n");
        std::fflush(stdout);
        const bool ask = std::fgets(line, sizeof line, stdin) != nullptr;
        int status = 0;
        const bool stillThere = ::waitpid(program, &status, WNOHANG) == 0;
        if (stillThere) {
            if (ask)
                ::kill(program, SIGTERM);
            else
                ::kill(program, SIGKILL);
            ::waitpid(program, &status, 0);
        }
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (stillThere)
            std::printf("ended %d\n", code);
        else
            std::printf("ended before, with %d\n", code);
        return stillThere && ask && code == 0 ? 0 : 1;
    }
    bool agreed = false;
    if (asked && registered && client) {
        SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleNone, False);
        const auto answered = [] { return saved >= 0; };
        Serve(listeners, listenerCount, connections, answered, 20);
        agreed = saved == 1;
        std::printf("saved %s\n", agreed ? "yes" : "no");
    } else {
        std::printf("no client registered\n");
    }
    std::fflush(stdout);
    if (agreed && client) {
        SmsDie(client);
        const auto gone = [] { return client == nullptr; };
        Serve(listeners, listenerCount, connections, gone, 20);
    } else {
        ::kill(program, SIGTERM);
    }
    int status = 0;
    ::waitpid(program, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("ended %d\n", code);
    return agreed && code == 0 ? 0 : 1;
}
