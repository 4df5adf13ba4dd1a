// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The session manager's libraries' error handlers, in place of theirs that end the process.

#include "session_manager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSocketNotifier>
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

namespace deskcalc {

namespace {

// Swallows the read notices of a broken session manager connection and switches their notifier
// off: at its end the socket stays readable, and the toolkit would ask libICE to read it again
// and again, each time in vain.
class DeadConnection : public QObject
{
public:
    explicit DeadConnection(int socket) : socket_(socket) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::SockAct) {
            auto *notifier = qobject_cast<QSocketNotifier *>(watched);
            if (notifier && notifier->socket() == socket_) {
                notifier->setEnabled(false);
                return true; // consumed: libICE is not asked again
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int socket_;
};

// Called by libICE, on the thread that read or wrote (the toolkit's, from its event loop), when
// the connection broke. Returning marks it dead: the call that met the break returns its error.
void OnBrokenConnection(IceConn connection)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    // One session manager per program: made once, it lives as long as the process.
    static auto *dead = new DeadConnection(IceConnectionNumber(connection));
    application->installEventFilter(dead);
}

// The libraries' handlers of a message they cannot take end the process for the severe ones;
// here the message is dropped, and a connection that can no longer be used breaks as above.
void OnIceError(IceConn, Bool, int, unsigned long, int, int, IcePointer) {}

void OnSessionError(SmcConn, Bool, int, unsigned long, int, int, SmPointer) {}

} // namespace

void OutliveTheSessionManager()
{
    IceSetIOErrorHandler(OnBrokenConnection);
    IceSetErrorHandler(OnIceError);
    SmcSetErrorHandler(OnSessionError);
}

} // namespace deskcalc
