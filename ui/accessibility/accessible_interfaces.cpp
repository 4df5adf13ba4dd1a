// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The accessible interfaces of the window and its labels, and their factories.

#include "accessible_interfaces.h"

#include "form_table.h"
#include "screen_reader_news.h"
#include "trans_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace deskcalc {

namespace {

// The window: a frame named after the program.
class AccessibleMainWindow : public QAccessibleWidget
{
public:
    explicit AccessibleMainWindow(QWidget *window) : QAccessibleWidget(window, QAccessible::Window)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        // Without this a window's name is its title, which is empty.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return QString::fromUtf8(kProgramName);
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *MakeAccessibleMainWindow(const QString &className, QObject *object)
{
    if (className == QLatin1String("deskcalc::MainWindow") && object && object->isWidgetType())
        return new AccessibleMainWindow(static_cast<QWidget *>(object));
    return nullptr;
}

// Screen readers see a label as static text named by its caption, or a screen-reader link as a
// link named for where it goes; a screen-reader display has its news as its one child where the
// news has a node.
class AccessibleTransLabel : public QAccessibleWidget
{
public:
    explicit AccessibleTransLabel(QWidget *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QAccessible::Role role() const override
    {
        return Label()->IsScreenReaderLink() ? QAccessible::Link : QAccessible::StaticText;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return Label()->ScreenReaderName();
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return NewsNode() ? 1 : QAccessibleWidget::childCount(); }

    QAccessibleInterface *child(int index) const override
    {
        if (QAccessibleInterface *news = NewsNode())
            return index == 0 ? news : nullptr;
        return QAccessibleWidget::child(index);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (QAccessibleInterface *news = NewsNode())
            return child && child == news ? 0 : -1;
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    const TransLabel *Label() const { return static_cast<const TransLabel *>(widget()); }

    QAccessibleInterface *NewsNode() const
    {
        const ScreenReaderNews *news = Label()->News();
        return news ? news->Node() : nullptr;
    }
};

QAccessibleInterface *MakeAccessibleTransLabel(const QString &className, QObject *object)
{
    if (className == QLatin1String("deskcalc::TransLabel") && object && object->isWidgetType())
        return new AccessibleTransLabel(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void InstallAccessibleWindow()
{
    static const bool installed = [] {
        QAccessible::installFactory(MakeAccessibleMainWindow);
        return true;
    }();
    (void)installed;
}

void InstallAccessibleLabel()
{
    static const bool installed = [] {
        QAccessible::installFactory(MakeAccessibleTransLabel);
        return true;
    }();
    (void)installed;
}

} // namespace deskcalc
