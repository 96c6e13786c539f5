// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/overlay_dialog.h"

#include <QDate>
#include <functional>

class QDateEdit;
class QPushButton;

namespace talvorn {

// "Tagesbericht erstellen": a date (today unless chosen otherwise) and the
// action that makes the report. The dialog stays open, its action disabled,
// while the report is made.
class DayReportDialog : public OverlayDialog {
    Q_OBJECT
public:
    DayReportDialog(QWidget* anchor, QDate today, std::function<QCoro::Task<>(QDate)> make);

    QDateEdit* dateEdit() const { return m_date; }
    QPushButton* makeButton() const { return m_make; }

private:
    QCoro::Task<> run();

    QDateEdit* m_date;
    QPushButton* m_make;
    std::function<QCoro::Task<>(QDate)> m_makeReport;
};

} // namespace talvorn
