// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/master_features/chain_check/chain_check_limits.h"
#include "core/master_features/chain_check/chain_check_row.h"

#include <QCoro/QCoroTask>
#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace talvorn {

class BusyIndicator;
class WindowContext;

// "Alarmkette prüfen": asks the master for a probe alarm and lists what each
// output confirmed, failures in red.
class ChainCheckDialog : public QDialog {
    Q_OBJECT
public:
    // printLimitSeconds: how long the running text says a printer may take.
    explicit ChainCheckDialog(WindowContext& context, QWidget* parent = nullptr,
                              int printLimitSeconds = kDefaultPrintLimitSeconds);
    static constexpr int kDefaultPrintLimitSeconds =
        static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(ChainCheckLimits{}.print).count());

    // Runs the probe and fills the table; the dialog stays open.
    QCoro::Task<> run();
    void showRows(const QList<ChainCheckRow>& rows);
    void showError(const QString& message);

    QTableWidget* table() const { return m_table; }
    const QList<ChainCheckRow>& rows() const { return m_rows; }
    QLabel* summary() const { return m_summary; }

Q_SIGNALS:
    // The answer is in (rows or a message).
    void checked();

private:
    WindowContext& m_context;
    QLabel* m_summary = nullptr;
    BusyIndicator* m_busy = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_close = nullptr;
    QList<ChainCheckRow> m_rows;
};

} // namespace talvorn
