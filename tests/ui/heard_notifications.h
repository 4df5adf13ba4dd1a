// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// HeardNotifications: the accessibility events about notifications and the announcements that
// the program raises, heard where a screen reader bridge hears them. While one lives it is Qt's
// update handler, so every event passed to QAccessible::updateAccessibility comes here; it keeps
// those whose node is a notification, with the name the node has when the event is raised, and
// the announcements (Qt 6.8 and later), with their message. Qt hands events to the
// handler only while accessibility is active, which on the offscreen platform only the platform's
// own switch makes it (QAccessible::setActive does not). It gives the previous handler and state
// back when it goes.

#include "screen_reader_news.h"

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

    // The notifications shown and the announcements: what screen readers speak wherever the
    // focus is.
    QList<HeardEvent> Told() const
    {
        QList<HeardEvent> told;
        for (const HeardEvent &event : events) {
            if (event.type == QAccessible::ObjectShow || IsAnnouncement(event.type))
                told.append(event);
        }
        return told;
    }

    // The event by which `news` tells `text`: an announcement from its notification where Qt
    // has them, else its notification shown.
    static HeardEvent Telling(const ScreenReaderNews &news, const QString &text)
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        return {news.NoticeNode()->object(), QAccessible::Announcement, text};
#else
        return {news.NoticeNode()->object(), QAccessible::ObjectShow, text};
#endif
    }

private:
    static void SetActive(bool active)
    {
        if (QPlatformAccessibility *platform =
                QGuiApplicationPrivate::platformIntegration()->accessibility())
            platform->setActive(active);
    }

    static bool IsAnnouncement([[maybe_unused]] QAccessible::Event type)
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        return type == QAccessible::Announcement;
#else
        return false;
#endif
    }

    static void Hear(QAccessibleEvent *event)
    {
        if (!current_)
            return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (event->type() == QAccessible::Announcement) {
            current_->events.append(
                {event->object(), event->type(),
                 static_cast<QAccessibleAnnouncementEvent *>(event)->message()});
            return;
        }
#endif
        QAccessibleInterface *node = event->accessibleInterface();
        if (node && node->role() == QAccessible::Notification)
            current_->events.append(
                {event->object(), event->type(), node->text(QAccessible::Name)});
    }

    inline static HeardNotifications *current_ = nullptr;
    HeardNotifications *outer_ = current_; // the one this hides while it lives
    QAccessible::UpdateHandler previous_;
    bool wasActive_;
};

} // namespace deskcalc
