// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/confirm_dialog.h"

#include <QColor>
#include <QString>
#include <functional>

class QWidget;

namespace talvorn {

class CardList;
class CardRow;
class FloatingActionButton;
class ScreenTitleBar;

// The parts the master-data lists (units, radio channels, alarm loops) share:
// a title bar over a card list with a floating add button, rows with an edit
// and a delete action, and the delete question.
namespace RecordList {

struct Frame {
    ScreenTitleBar* bar = nullptr;
    CardList* list = nullptr;
    FloatingActionButton* add = nullptr;
};

struct FrameSpec {
    QString title; // empty: the bar waits for a title widget (a search field)
    QString emptyText;
    QString addToolTip;
    QString addName; // for assistive technology when the add button has no tooltip
};

// Lays out `screen` top to bottom; `onAdd` runs on the add button.
Frame build(QWidget* screen, const FrameSpec& spec, std::function<void()> onAdd);

struct RowSpec {
    QString recordId; // the row's object name, so that focus survives a rebuild
    QWidget* leading = nullptr;
    QString title;
    QString subtitle;
    QColor subtitleColor; // invalid: the muted text colour
    QString editToolTip;
    QString deleteToolTip;
    bool deletable = true;
};

// A plain (not clickable) row with bold title; the actions are named
// "editButton" and "deleteButton".
CardRow* row(const RowSpec& spec, std::function<void()> onEdit, std::function<void()> onDelete);

// "Abbrechen" and a red "Löschen".
ConfirmDialog::Options deleteQuestion(const QString& title, const QString& message);

} // namespace RecordList

} // namespace talvorn
