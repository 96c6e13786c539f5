// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/record_list_model.h"

#include <QColor>
#include <QString>
#include <functional>

class QWidget;

namespace talvorn {

class CardListView;
class FloatingActionButton;
class ScreenTitleBar;

// The parts the master-data lists (units, radio channels, alarm loops) share:
// a title bar over a card list with a floating add button, plain rows with a
// bold title, an edit and a delete action ("editButton", "deleteButton"), and
// the delete question.
namespace RecordList {

struct Frame {
    ScreenTitleBar* bar = nullptr;
    CardListView* list = nullptr;
    RecordListModel* rows = nullptr; // the screen sets the records on every change
    FloatingActionButton* add = nullptr;
};

struct FrameSpec {
    QString title; // empty: the bar waits for a title widget (a search field)
    QString emptyText;
    QString addToolTip;
    QString addName;           // for assistive technology when the add button has no tooltip
    QString leadingIcon;       // in each row's leading badge or glyph, in the record's colour
    bool leadingBadge = false; // a filled circle instead of a bare glyph
    QString leadingName;       // the glyph's object name
};

using RowAction = std::function<void(const QString& recordId)>;

// Lays out `screen` top to bottom; `onAdd` runs on the add button, the row
// actions with the record's id.
Frame build(QWidget* screen, const FrameSpec& spec, std::function<void()> onAdd, RowAction onEdit,
            RowAction onDelete);

// "Abbrechen" and a red "Löschen".
ConfirmDialog::Options deleteQuestion(const QString& title, const QString& message);

} // namespace RecordList

} // namespace talvorn
