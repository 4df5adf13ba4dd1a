// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// HeardNotifications: the accessibility events about notifications that the program raises,
// heard where a screen reader bridge hears them. While one lives it is Qt's update handler, so
// every event passed to QAccessible::updateAccessibility comes here; it keeps those whose node is
// a notification, with the name the node has when the event is raised. Qt hands events to the
// handler only while accessibility is active, which on the offscreen platform only the platform's
// own switch makes it (QAccessible::setActive does not). It gives the previous handler and state
// back when it goes.

#include <QAccessible>
#include <QList>
#include <QMetaEnum>
#include <QObject>
#include <QString>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace deskcalc {

struct HeardEvent {
    const QObject *object;
    QAccessible::Event type;
    QString name;

    friend bool operator==(const HeardEvent &, const HeardEvent &) = default;
};

// For QCOMPARE's message: Qt Test finds it by this name, through argument-dependent lookup.
inline char *toString(const HeardEvent &event) // NOLINT(readability-identifier-naming)
{
    return QTest::toString(
        QStringLiteral("%1 on %2: \"%3\"")
            .arg(QString::fromLatin1(
                     QMetaEnum::fromType<QAccessible::Event>().valueToKey(event.type)),
                 QString::number(reinterpret_cast<quintptr>(event.object), 16), event.name));
}

class HeardNotifications
{
public:
    HeardNotifications()
        : previous_(QAccessible::installUpdateHandler(&Hear)), wasActive_(QAccessible::isActive())
    {
        current_ = this;
        SetActive(true);
    }

    ~HeardNotifications()
    {
        SetActive(wasActive_);
        QAccessible::installUpdateHandler(previous_);
        current_ = outer_;
    }

    HeardNotifications(const HeardNotifications &) = delete;
    HeardNotifications &operator=(const HeardNotifications &) = delete;

    // Every notification event, in the order raised.
    QList<HeardEvent> events;

    // The notifications shown: what screen readers speak wherever the focus is.
    QList<HeardEvent> Shown() const
    {
        QList<HeardEvent> shown;
        for (const HeardEvent &event : events) {
            if (event.type == QAccessible::ObjectShow)
                shown.append(event);
        }
        return shown;
    }

private:
    static void SetActive(bool active)
    {
        if (QPlatformAccessibility *platform =
                QGuiApplicationPrivate::platformIntegration()->accessibility())
            platform->setActive(active);
    }

    static void Hear(QAccessibleEvent *event)
    {
        QAccessibleInterface *node = event->accessibleInterface();
        if (current_ && node && node->role() == QAccessible::Notification)
            current_->events.append(
                {event->object(), event->type(), node->text(QAccessible::Name)});
    }

    inline static HeardNotifications *current_ = nullptr;
    HeardNotifications *outer_ = current_; // the one this hides while it lives
    QAccessible::UpdateHandler previous_;
    bool wasActive_;
};

} // namespace deskcalc
