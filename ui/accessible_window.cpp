// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

#include "accessible_window.h"

#include "form_table.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace deskcalc {

namespace {

// Reports the window role and changes only the name lookup; the rest comes from QAccessibleWidget.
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
        // An accessible name set on the widget wins over the program name; other kinds of text,
        // such as the description, pass straight through.
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *MakeAccessibleMainWindow(const QString &className, QObject *object)
{
    // The name must match in full, namespace included; isWidgetType() is what makes the
    // static_cast valid.
    if (className == QLatin1String("deskcalc::MainWindow") && object && object->isWidgetType())
        return new AccessibleMainWindow(static_cast<QWidget *>(object));
    // Null sends Qt on to its other factories, so other objects keep their usual nodes.
    return nullptr;
}

} // namespace

void InstallAccessibleWindow()
{
    // The initialiser runs on the first call only, so later calls install nothing.
    static const bool installed = [] {
        QAccessible::installFactory(MakeAccessibleMainWindow);
        return true;
    }();
    (void)installed;
}

} // namespace deskcalc
