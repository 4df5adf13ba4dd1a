// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// ScreenReaderNews: a text that screen readers speak as soon as it is told, wherever the
// keyboard focus is, and that draws nothing.
//
// Screen readers present the changes of the control that has the focus; a change of any other
// control is ignored (Orca, for one, ignores the name and text changes of controls without the
// focus). A notification is presented wherever the focus is, so to screen readers the news is a
// status bar child of the widget holding one notification, both with the widget's rectangle.
// Each Tell sets the notification's name to the text told and then:
// - with Qt 6.8 and later, raises an announcement (an AT-SPI "announcement" event) of the text
//   from the notification, which a reader speaks as the text alone;
// - with Qt 6.4, which has no announcements, shows the notification anew. Inside a status bar
//   Orca 43 reads a notification as its text alone; Orca 48 and later say "notification" first,
//   hence the announcements where Qt has them.

#include <QObject>
#include <QString>

class QAccessibleInterface;
class QWidget;

namespace deskcalc {

class ScreenReaderNews : public QObject
{
    Q_OBJECT

public:
    // A child of `source`, whose accessible node lists Node() as a child of its own.
    explicit ScreenReaderNews(QWidget *source);

    // Sets the notification's name to `text` and announces it from there (Qt 6.8 and later) or
    // reports the notification shown. Screen readers that listen speak the text once, even when it
    // equals the last one told.
    void Tell(const QString &text);

    // The text last told; empty before the first Tell.
    QString LastTold() const { return text_; }

    QWidget *Source() const;

    // The status bar's node: the child that the source's accessible node lists.
    QAccessibleInterface *Node() const;

    // The notification's node: the status bar's one child.
    QAccessibleInterface *NoticeNode() const;

private:
    QObject *notice_;
    QString text_;
};

} // namespace deskcalc
