// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/record_list.h"

#include "ui/theme/app_themes.h"
#include "ui/theme/palette.h"
#include "ui/widgets/card_list.h"
#include "ui/widgets/card_row.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/screen_title_bar.h"

#include <QVBoxLayout>

namespace talvorn::RecordList {

namespace {
const char* const kCancel = "Abbrechen";
const char* const kDelete = "Löschen";
} // namespace

Frame build(QWidget* screen, const FrameSpec& spec, std::function<void()> onAdd) {
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Frame frame;
    frame.bar = new ScreenTitleBar(spec.title, screen);
    layout->addWidget(frame.bar);
    frame.list = new CardList(spec.emptyText, screen);
    layout->addWidget(frame.list, 1);
    frame.add = new FloatingActionButton(QStringLiteral("add"), spec.addToolTip, screen, spec.addName);
    QObject::connect(frame.add, &QAbstractButton::clicked, screen, std::move(onAdd));
    return frame;
}

CardRow* row(const RowSpec& spec, std::function<void()> onEdit, std::function<void()> onDelete) {
    auto* row = new CardRow;
    row->setObjectName(spec.recordId);
    row->setClickable(false);
    if (spec.leading)
        row->setLeading(spec.leading);
    row->setTitle(spec.title);
    row->setBoldTitle(true);
    row->setSubtitle(spec.subtitle);
    if (spec.subtitleColor.isValid())
        row->setSubtitleColor(spec.subtitleColor);

    auto* edit = new IconButton(QStringLiteral("edit"), spec.editToolTip);
    edit->setObjectName(QStringLiteral("editButton"));
    QObject::connect(edit, &QAbstractButton::clicked, row, std::move(onEdit));
    row->addTrailing(edit);

    auto* del = new IconButton(QStringLiteral("delete"), spec.deleteToolTip);
    del->setObjectName(QStringLiteral("deleteButton"));
    del->setTone(IconButton::Tone::Danger);
    del->setEnabled(spec.deletable);
    QObject::connect(del, &QAbstractButton::clicked, row, std::move(onDelete));
    row->addTrailing(del);
    return row;
}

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
