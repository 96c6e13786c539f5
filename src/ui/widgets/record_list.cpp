// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/record_list.h"

#include "ui/theme/app_themes.h"
#include "ui/theme/palette.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/card_row.h"
#include "ui/widgets/circle_badge.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/icon_glyph.h"
#include "ui/widgets/screen_title_bar.h"

#include <QVBoxLayout>

namespace talvorn::RecordList {

namespace {
// Builds the common frame of a record screen: a title bar, a list of cards and an add button,
// wired to the caller's callbacks. build() gives the list two functions, one that creates an empty
// row through createRow() and one that fills it from the model through bindRow(). Colours, texts
// and tooltips therefore come with the record, while icons and buttons belong to the row.
const char* const kCancel = "Abbrechen";
const char* const kDelete = "Löschen";

QWidget* createRow(QWidget* screen, const FrameSpec& spec, const RowAction& onEdit,
                   const RowAction& onDelete) {
    auto* row = new CardRow;
    row->setClickable(false);
    row->setBoldTitle(true);
    if (spec.leadingBadge) {
        // The colour stays invalid until bindRow() sets the record's own.
        auto* badge = new CircleBadge(QString(), QColor());
        badge->setIconName(spec.leadingIcon);
        badge->setObjectName(QStringLiteral("leading"));
        row->setLeading(badge);
    } else {
        auto* glyph = new IconGlyph(spec.leadingIcon, 28, QColor());
        glyph->setObjectName(spec.leadingName);
        row->setLeading(glyph);
    }
    auto* edit = new IconButton(QStringLiteral("edit"), QString());
    edit->setObjectName(QStringLiteral("editButton"));
    // The name is read at the moment of the click, not when the row is made, so the callback gets
    // whatever name the row carries then.
    QObject::connect(edit, &QAbstractButton::clicked, screen, [row, onEdit] { onEdit(row->objectName()); });
    row->addTrailing(edit);
    auto* del = new IconButton(QStringLiteral("delete"), QString());
    del->setObjectName(QStringLiteral("deleteButton"));
    del->setTone(IconButton::Tone::Danger);
    QObject::connect(del, &QAbstractButton::clicked, screen,
                     [row, onDelete] { onDelete(row->objectName()); });
    row->addTrailing(del);
    return row;
}

void bindRow(CardRow* row, const RecordListModel::Record& record) {
    // The spec is not passed in here, so the row itself tells which of the two leading widgets it
    // was given.
    if (auto* badge = row->findChild<CircleBadge*>())
        badge->setBackground(record.leadingColor);
    else if (auto* glyph = row->findChild<IconGlyph*>())
        glyph->setColor(record.leadingColor);
    row->setTitle(record.title);
    row->setSubtitle(record.subtitle);
    row->setSubtitleColor(record.subtitleColor);
    // Both button names must match those set in createRow(), as the results are used directly.
    auto* edit = row->findChild<IconButton*>(QStringLiteral("editButton"));
    edit->setToolTip(record.editToolTip);
    edit->setAccessibleLabel(record.editToolTip);
    auto* del = row->findChild<IconButton*>(QStringLiteral("deleteButton"));
    del->setToolTip(record.deleteToolTip);
    del->setAccessibleLabel(record.deleteToolTip);
    // Set for either value, so a row bound again after an undeletable record gets its button back.
    del->setEnabled(record.deletable);
}
} // namespace

Frame build(QWidget* screen, const FrameSpec& spec, std::function<void()> onAdd, RowAction onEdit,
            RowAction onDelete) {
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Frame frame;
    frame.bar = new ScreenTitleBar(spec.title, screen);
    layout->addWidget(frame.bar);
    frame.rows = new RecordListModel(screen);
    frame.list = new CardListView(spec.emptyText, screen);
    // The lambda below captures this copy of the pointer; a reference to the local frame would
    // dangle after the return.
    RecordListModel* rows = frame.rows;
    frame.list->setRowFactory(
        [screen, spec, onEdit, onDelete] { return createRow(screen, spec, onEdit, onDelete); },
        [rows](QWidget* row, const QModelIndex& index) {
            // The cast holds because the factory above makes nothing but CardRow.
            bindRow(static_cast<CardRow*>(row), rows->at(index.row()));
        });
    frame.list->setModel(frame.rows);
    layout->addWidget(frame.list, 1);
    // Not added to the layout, so it takes no space from the list.
    frame.add = new FloatingActionButton(QStringLiteral("add"), spec.addToolTip, screen, spec.addName);
    QObject::connect(frame.add, &QAbstractButton::clicked, screen, std::move(onAdd));
    return frame;
}

// Only fills in the options; asking the question and deleting the record are left to the caller.
ConfirmDialog::Options deleteQuestion(const QString& title, const QString& message) {
    ConfirmDialog::Options o;
    o.title = title;
    o.message = message;
    o.cancelText = QString::fromUtf8(kCancel);
    o.confirmText = QString::fromUtf8(kDelete);
    o.confirmColor = Palette::danger;
    return o;
}

} // namespace talvorn::RecordList
