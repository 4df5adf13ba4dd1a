// SPDX-FileCopyrightText: 2026 The deskcalc authors
// SPDX-License-Identifier: MIT

// The window's controls made from the form table: keys, labels, the entry box and the timer, with
// the properties of their kinds' tables.

#include "form_controls.h"

#include "button.h"
#include "edit_box.h"
#include "font_description.h"
#include "gbk.h"
#include "timer.h"
#include "trans_label.h"

#include <QCoreApplication>
#include <QPalette>
#include <QWidget>
#include <algorithm>

namespace deskcalc {

namespace {

FontDescription DescriptionOf(const FontRow &row)
{
    FontDescription font;
    font.faceName = QString::fromUtf8(row.faceName);
    font.height = row.height;
    font.weight = row.weight;
    font.italic = row.italic;
    font.underline = row.underline;
    font.strikeOut = row.strikeOut;
    font.charSet = row.charSet;
    return font;
}

template <typename Rows> const auto &PropertiesOf(const Rows &rows, std::string_view formName)
{
    // The form table's static checks guarantee exactly one row for each control of the kind.
    return *std::find_if(rows.begin(), rows.end(),
                         [formName](const auto &row) { return formName == row.objectName; });
}

void ApplyKeyRow(Button &key, const ControlRow &row)
{
    const KeyRow &properties = PropertiesOf(kKeyForm, row.objectName);
    key.setText(QString::fromUtf8(properties.caption));
    key.SetPicture(QString::fromUtf8(properties.picture)); // "按钮" stays if it does not decode
    key.SetKind(properties.kind);
    key.SetHorizontalAlign(properties.horizontalAlign);
    key.SetVerticalAlign(properties.verticalAlign);
    // The table's names are marked for translation in the context "Keys".
    key.setAccessibleName(QCoreApplication::translate("Keys", properties.accessibleName));
    if (!row.tabStop)
        key.setFocusPolicy(Qt::NoFocus); // a left press still gives it the focus
}

void ApplyLabelRow(TransLabel &label, const ControlRow &row)
{
    const LabelRow &properties = PropertiesOf(kLabelForm, row.objectName);
    label.SetCaption(QString::fromUtf8(properties.caption));
    label.SetTextColour(properties.textColour);
    label.SetLabelFont(properties.font ? std::optional(DescriptionOf(*properties.font))
                                       : std::nullopt);
    label.SetEffect(properties.effect);
    label.SetHorizontalAlign(properties.horizontalAlign);
    label.SetVerticalAlign(properties.verticalAlign);
    label.SetWordWrap(properties.wordWrap);
    if (std::string_view(row.objectName) == kDisplayLabelName) {
        // Named "display" and the entry it shows; screen readers hear each new entry.
        label.SetScreenReaderDisplay(QCoreApplication::translate("Display", "display"),
                                     QCoreApplication::translate("Display", "empty"));
        label.setAccessibleDescription(
            QCoreApplication::translate("Display", "the entry or the last result"));
    } else if (std::string_view(row.objectName) == kLinkLabelName) {
        // Its caption is two circle signs and spaces: named for where a press on it goes.
        label.SetScreenReaderLink(QCoreApplication::translate("Link", "maker's web page"));
    }
}

void ApplyEntryRow(EditBox &entry)
{
    entry.setFont(MakeFont(DescriptionOf(kEntryBoxForm.font)));
    QPalette colours = entry.palette();
    colours.setColor(QPalette::Text, ColourFromValue(kEntryBoxForm.textColour));
    colours.setColor(QPalette::Base, ColourFromValue(kEntryBoxForm.backgroundColour));
    entry.setPalette(colours);
    entry.WriteContent(QStringToText(QString::fromUtf8(kEntryBoxForm.content)));
}

} // namespace

std::vector<FormControl> BuildControls(QWidget &window)
{
    // Reverse form order: the last row first. Qt stacks each new child on top, which already
    // gives form order; the stacking below sets it explicitly all the same.
    std::vector<FormControl> controls;
    controls.reserve(kMainWindowForm.size());
    for (auto row = kMainWindowForm.rbegin(); row != kMainWindowForm.rend(); ++row) {
        QObject *object = nullptr;
        switch (row->kind) {
        case ControlKind::Button: {
            auto *key = new Button(&window);
            ApplyKeyRow(*key, *row);
            object = key;
            break;
        }
        case ControlKind::TransLabel: {
            auto *label = new TransLabel(&window);
            ApplyLabelRow(*label, *row);
            object = label;
            break;
        }
        case ControlKind::EditBox: {
            auto *entry = new EditBox(&window);
            ApplyEntryRow(*entry);
            object = entry;
            break;
        }
        case ControlKind::Timer:
            object = new Timer(kClockForm.period, &window); // counts from here
            break;
        }
        object->setObjectName(QString::fromUtf8(row->objectName));
        if (auto *widget = qobject_cast<QWidget *>(object))
            widget->setGeometry(row->left, row->top, row->width, row->height);
        controls.push_back({&*row, object});
    }
    std::reverse(controls.begin(), controls.end()); // in form order from here on

    // From the last row up, each raised above all before it: row 1 ends on top.
    for (auto control = controls.rbegin(); control != controls.rend(); ++control) {
        if (auto *widget = qobject_cast<QWidget *>(control->object))
            widget->raise();
    }
    for (const FormControl &control : controls) {
        if (auto *widget = qobject_cast<QWidget *>(control.object))
            widget->setVisible(control.row->shown);
    }
    return controls;
}

} // namespace deskcalc
