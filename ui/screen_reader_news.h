// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#pragma once

// ScreenReaderNews: a text that screen readers speak as soon as it is told, wherever the
// keyboard focus is, and that draws nothing.
//
// Screen readers present the changes of the control that has the focus; a change of any other
// control is ignored (Orca, for one, ignores the name and text changes of controls without the
// focus). A notification that becomes visible is presented wherever the focus is. So a widget
// that has news for the user owns one of these: to screen readers it is a status bar child of
// that widget holding one notification, both with the widget's rectangle, and each Tell shows
// the notification anew with the text told as its name. Inside a status bar a screen reader
// reads a notification as its text alone, without the words "status bar" or "notification".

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

    // Sets the notification's name to `text` and reports it shown. Screen readers that listen
    // speak the text once, even when it equals the last one told.
    void Tell(const QString &text);

    // The text last told; empty before the first Tell.
    QString Text() const { return text_; }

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
