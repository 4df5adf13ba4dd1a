// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// ScreenReaderNews: its two nodes (the status bar and its notification) and how a text is told.

#include "screen_reader_news.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>

namespace deskcalc {

namespace {

// A node of the news that is no widget: the status bar (over the ScreenReaderNews object) or
// the notification (over its one child object). Both lie over the source widget.
class NewsNode : public QAccessibleObject
{
public:
    NewsNode(QObject *object, QAccessible::Role role, const ScreenReaderNews *news)
        : QAccessibleObject(object), role_(role), news_(news)
    {
    }

    QAccessible::Role role() const override { return role_; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !news_->Source()->isVisible();
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && role_ == QAccessible::Notification ? news_->LastTold()
                                                                               : QString();
    }

    QRect rect() const override
    {
        const QWidget *source = news_->Source();
        return {source->mapToGlobal(QPoint(0, 0)), source->size()};
    }

    QAccessibleInterface *parent() const override
    {
        return role_ == QAccessible::Notification
                   ? news_->Node()
                   : QAccessible::queryAccessibleInterface(news_->Source());
    }

    int childCount() const override { return role_ == QAccessible::Notification ? 0 : 1; }

    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && childCount() == 1 ? news_->NoticeNode() : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child == news_->NoticeNode() ? 0 : -1;
    }

private:
    QAccessible::Role role_;
    const ScreenReaderNews *news_;
};

} // namespace

ScreenReaderNews::ScreenReaderNews(QWidget *source) : QObject(source), notice_(new QObject(this))
{
    // Registered with their objects: each node goes when its object does.
    QAccessible::registerAccessibleInterface(new NewsNode(this, QAccessible::StatusBar, this));
    QAccessible::registerAccessibleInterface(
        new NewsNode(notice_, QAccessible::Notification, this));
}

void ScreenReaderNews::Tell(const QString &text)
{
    text_ = text;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // From the notification: Orca drops a second announcement of the same program within 0.1 s
    // as a flood, unless its source is a notification (or has the focus). Polite: after what
    // the reader is saying about the key that was pressed, not over it.
    QAccessibleAnnouncementEvent announcement(NoticeNode(), text);
    announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&announcement);
#else
    // The name first, so that a reader's cached name is dropped before it reads the news.
    QAccessibleEvent renamed(notice_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent shown(notice_, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}

QWidget *ScreenReaderNews::Source() const
{
    return static_cast<QWidget *>(parent());
}

QAccessibleInterface *ScreenReaderNews::Node() const
{
    return QAccessible::queryAccessibleInterface(const_cast<ScreenReaderNews *>(this));
}

QAccessibleInterface *ScreenReaderNews::NoticeNode() const
{
    return QAccessible::queryAccessibleInterface(notice_);
}

} // namespace deskcalc
