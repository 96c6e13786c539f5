// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/check_list_dialog.h"

#include "ui/widgets/check_row.h"

#include <QLabel>
#include <QVBoxLayout>

namespace talvorn {

// Builds the dialog in one pass: a row for each item, or a centred note when the list is empty and
// a text for it was given, then the closing action. A tick or untick changes m_selected before
// toggled() is emitted, so a listener that calls selectedIds() gets the new state. Preselected ids
// that match no item stay in the selection.
CheckListDialog::CheckListDialog(QWidget* anchor, const QString& title, const QList<Item>& items,
                                 const QStringList& selectedIds, const QString& emptyText,
                                 const QString& doneText, int width)
    : OverlayDialog(anchor), m_selected(selectedIds) {
    setTitle(title);
    setContentWidth(width > 0 ? width : 360);
    contentLayout()->setSpacing(0);
    if (items.isEmpty() && !emptyText.isEmpty()) {
        auto* empty = new QLabel(emptyText, contentWidget());
        empty->setObjectName(QStringLiteral("emptyText"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        empty->setMinimumHeight(60);
        contentLayout()->addWidget(empty);
    }
    for (const Item& item : items) {
        auto* row = new CheckRow(item.title, item.subtitle, contentWidget());
        // Set before the connection below, so the initial ticks emit no toggled() and leave the
        // order of m_selected alone.
        row->setChecked(m_selected.contains(item.id));
        const QString id = item.id;
        connect(row, &QCheckBox::toggled, this, [this, id](bool checked) {
            if (checked && !m_selected.contains(id))
                m_selected.append(id);
            if (!checked)
                m_selected.removeAll(id);
            Q_EMIT toggled(id, checked);
        });
        contentLayout()->addWidget(row);
        m_rows.append(row);
    }
    addAction(doneText, ActionStyle::Text, {}, Accepted);
}

} // namespace talvorn
