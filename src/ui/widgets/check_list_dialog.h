// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/overlay_dialog.h"

#include <QList>
#include <QStringList>

namespace talvorn {

class CheckRow;

// A dialog that picks several entries of a list by ticking them. The
// selection is reported at every tick, so forms behind it follow at once.
class CheckListDialog : public OverlayDialog {
    Q_OBJECT
public:
    struct Item {
        QString id;
        QString title;
        QString subtitle;
    };

    // `emptyText`: shown instead of the list when there are no items (none: empty).
    // `doneText`: the single action that closes the dialog.
    CheckListDialog(QWidget* anchor, const QString& title, const QList<Item>& items,
                    const QStringList& selectedIds, const QString& emptyText, const QString& doneText,
                    int width = 0);

    // The selection in the order the entries were ticked.
    QStringList selectedIds() const { return m_selected; }
    QList<CheckRow*> rows() const { return m_rows; }

Q_SIGNALS:
    void toggled(const QString& id, bool checked);

private:
    QStringList m_selected;
    QList<CheckRow*> m_rows;
};

} // namespace talvorn
