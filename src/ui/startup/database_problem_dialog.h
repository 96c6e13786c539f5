// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/database/database_open_failure.h"
#include "ui/widgets/overlay_dialog.h"

class QLabel;
class QLineEdit;

namespace talvorn {

class BusyIndicator;

// The master's message when its database cannot be opened: the file, the
// cause, and the choices that make sense for it. Stays open while the start
// tries again, showing each new failure, until the database opens or the
// person quits.
class DatabaseProblemDialog : public OverlayDialog {
    Q_OBJECT
public:
    explicit DatabaseProblemDialog(QWidget* anchor);

    void showFailure(const DatabaseOpenFailure& failure);
    QPushButton* choiceButton(DatabaseOpenFailure::Choice choice) const;

    static QString textOf(DatabaseOpenFailure::Choice choice);

Q_SIGNALS:
    void chosen(talvorn::DatabaseOpenFailure::Choice choice);

private:
    QLineEdit* m_path;
    QLabel* m_cause;
    QWidget* m_busyRow;
    QLabel* m_hint;
    QList<std::pair<DatabaseOpenFailure::Choice, QPushButton*>> m_buttons;
};

} // namespace talvorn
