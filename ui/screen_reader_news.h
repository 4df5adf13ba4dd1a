// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// ScreenReaderNews: a text that screen readers speak as soon as it is told, wherever the
// keyboard focus is, and that draws nothing.
//
// Screen readers present the changes of the control that has the focus; a change of any other
// control is ignored (Orca, for one, ignores the name and text changes of controls without the
// focus). Two ways past that:
// - Qt 6.8 and later carry an announcement (an AT-SPI "announcement" event) from a control to
//   the screen reader, which speaks its text alone. Each Tell is one, raised on the widget that
//   owns the news; the news has no node of its own.
// - Qt 6.4 has no announcements. A notification that becomes visible is presented wherever the
//   focus is, so to screen readers the news is a status bar child of the widget holding one
//   notification, both with the widget's rectangle, and each Tell shows the notification anew
//   with the text told as its name. Inside a status bar Orca 43 reads a notification as its
//   text alone; later Orcas say "notification" first, hence the announcements where Qt has them.

#include <QObject>
#include <QString>

class QAccessibleInterface;
class QWidget;

namespace deskcalc {

class ScreenReaderNews : public QObject
{
    Q_OBJECT

public:
    // A child of `source`, whose accessible node lists Node() as a child of its own when there
    // is one.
    explicit ScreenReaderNews(QWidget *source);

    // Announces `text` from the source (Qt 6.8 and later), or sets the notification's name to
    // it and reports it shown. Screen readers that listen speak the text once, even when it
    // equals the last one told.
    void Tell(const QString &text);

    // The text last told; empty before the first Tell.
    QString Text() const { return text_; }

    QWidget *Source() const;

    // The status bar's node: the child that the source's accessible node lists; nullptr where
    // the news is told by announcements.
    QAccessibleInterface *Node() const;

    // The notification's node: the status bar's one child; nullptr where the news is told by
    // announcements.
    QAccessibleInterface *NoticeNode() const;

private:
    QObject *notice_ = nullptr; // the notification's object, where there is one
    QString text_;
};

} // namespace deskcalc
