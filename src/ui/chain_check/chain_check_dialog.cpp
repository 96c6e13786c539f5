// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chain_check/chain_check_dialog.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/ipc/window_protocol.h"
#include "core/log/debug_line.h"
#include "core/text/utf8_text.h"
#include "ui/theme/app_themes.h"
#include "ui/widgets/busy_indicator.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Shows the progress and the result of one alarm chain check. The constructor builds the dialog in
// its running state; run() then asks the master window through the context's port and passes the
// answer to showRows() or showError(), which replace the running text. The dialog can be closed
// while the answer is outstanding, so run() must not touch it again before checking that it still
// exists.
const char* const kTitle = "Alarmkette prüfen";
const char* const kRunning = "PROBEALARM läuft: Drucker, Durchsage, Anzeigen und Funkstick werden geprüft "
                             "(ein Drucker bis zu %1 s) …";
const char* const kAllConfirmed = "Alle %1 Schritte bestätigt.";
const char* const kSomeFailed = "%1 von %2 Schritten fehlgeschlagen.";
const char* const kFailedToRun = "Die Prüfung konnte nicht gestartet werden: %1";
const char* const kColumnState = "Status";
const char* const kColumnResult = "Ergebnis";
const char* const kColumnTime = "Uhrzeit";
const char* const kPassed = "OK";
const char* const kFailed = "Fehler";
const char* const kSkipped = "–";
const char* const kClose = "Schließen";
const char* const kTableName = "Ergebnis der Alarmkette";
} // namespace

ChainCheckDialog::ChainCheckDialog(WindowContext& context, QWidget* parent, int printLimitSeconds)
    : QDialog(parent), m_context(context) {
    setWindowTitle(S(kTitle));
    // A window of its own: it takes the look of the window it was opened from.
    const ThemeColors theme = AppThemes::of(parent);
    AppThemes::apply(this, theme);
    // The rules are appended so that a style sheet already on the dialog stays in force. One arg()
    // call fills the five places together: %1 page, %2 text, %3 card, %4 outline, %5 muted text.
    setStyleSheet(styleSheet() +
                  QStringLiteral("QDialog { background: %1; } QLabel { color: %2; }"
                                 "QTableWidget { background: %3; color: %2; gridline-color: %4;"
                                 " border: 1px solid %4; }"
                                 "QHeaderView::section { background: %1; color: %5; border: none;"
                                 " border-bottom: 1px solid %4; padding: 4px 6px; }")
                      .arg(theme.page.name(), theme.text.name(), theme.card.name(), theme.outline.name(),
                           theme.mutedText.name()));
    setObjectName(QStringLiteral("chainCheckDialog"));
    resize(720, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    m_summary = new QLabel(S(kRunning).arg(printLimitSeconds), this);
    m_summary->setObjectName(QStringLiteral("chainCheckSummary"));
    m_summary->setWordWrap(true);
    QFont sf = m_summary->font();
    sf.setPixelSize(16);
    sf.setBold(true);
    m_summary->setFont(sf);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    m_busy = new BusyIndicator(this);
    head->addWidget(m_busy, 0, Qt::AlignVCenter);
    head->addWidget(m_summary, 1);
    layout->addLayout(head);

    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName(QStringLiteral("chainCheckTable"));
    m_table->setAccessibleName(S(kTableName));
    m_table->setHorizontalHeaderLabels({S(kColumnState), S(kColumnResult), S(kColumnTime)});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(true);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The result text takes the width the other two columns leave, and wraps there.
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    layout->addWidget(m_table, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_close = new QPushButton(S(kClose), this);
    m_close->setObjectName(QStringLiteral("chainCheckClose"));
    // Enter closes the dialog, also while the probe is still running.
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
}

// Runs as a coroutine: everything up to co_await happens with the dialog alive, everything after
// it may find the dialog gone. The port, the answer and the failure text are locals, so they live
// in the coroutine and not in the dialog.
QCoro::Task<> ChainCheckDialog::run() {
    QPointer<ChainCheckDialog> self(this);
    const WindowPort port = m_context.port();
    QJsonValue answer;
    QString failure;
    try {
        answer = co_await port.invoke(WindowFacility::kMasterId, QString(WindowMethod::kCheckAlarmChain));
    } catch (...) {
        // The exception ends here as text, because the caller starts this task detached and waits
        // for no result. It is logged before the check below, so a failure leaves a line even when
        // the dialog was closed meanwhile.
        failure = currentExceptionText();
        debugLine(S("[Alarmkette] Prüfung fehlgeschlagen: ") + failure);
    }
    // The button's dialog deletes itself on closing, possibly during the wait. Without this return
    // the lines below would use a destroyed object.
    if (!self)
        co_return;
    m_busy->hide();
    const QJsonObject map = answer.toObject();
    // A failed call comes first, since its answer is still null and would look like an empty one.
    // Next comes an error the master reports itself, and only then the rows.
    if (!failure.isEmpty())
        showError(S(kFailedToRun).arg(failure));
    else if (map.contains(WindowKey::kError))
        showError(map.value(WindowKey::kError).toString());
    else
        showRows(ChainCheckRow::fromList(map.value(WindowKey::kRows).toArray()));
    Q_EMIT checked();
}

// Changes the summary line alone; the table keeps what it holds.
void ChainCheckDialog::showError(const QString& message) {
    m_summary->setText(message);
    m_summary->setStyleSheet(QStringLiteral("color: %1;").arg(AppThemes::of(this).danger.name()));
}

void ChainCheckDialog::showRows(const QList<ChainCheckRow>& rows) {
    m_rows = rows;
    const ThemeColors theme = AppThemes::of(this);
    // Sets the row count before the items, as setItem() needs an existing row. Earlier rows beyond
    // the new count are dropped.
    m_table->setRowCount(static_cast<int>(rows.size()));
    int failed = 0;
    int counted = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const ChainCheckRow& row = rows[i];
        // Skipped is the starting assumption; the two branches below replace it for a passed or
        // failed step.
        const char* state = kSkipped;
        QColor colour = theme.mutedText;
        if (row.outcome == ChainCheckRow::Outcome::Passed) {
            state = kPassed;
            colour = theme.success;
        } else if (row.outcome == ChainCheckRow::Outcome::Failed) {
            state = kFailed;
            colour = theme.danger;
        }
        // Skipped steps stay out of the total: three passed, one failed and one skipped row give a
        // total of 4, so the summary reads "1 von 4 Schritten fehlgeschlagen."
        if (row.outcome != ChainCheckRow::Outcome::Skipped)
            ++counted;
        failed += row.failed() ? 1 : 0;
        auto* stateItem = new QTableWidgetItem(S(state));
        stateItem->setForeground(colour);
        QFont bold = stateItem->font();
        bold.setBold(true);
        stateItem->setFont(bold);
        auto* text = new QTableWidgetItem(row.text);
        if (row.failed())
            text->setForeground(colour);
        auto* time = new QTableWidgetItem(row.at.toString(QStringLiteral("HH:mm:ss")));
        // The table takes ownership of the items and deletes those they replace.
        m_table->setItem(i, 0, stateItem);
        m_table->setItem(i, 1, text);
        m_table->setItem(i, 2, time);
    }
    // Comes after the loop because the heights depend on the wrapped texts.
    m_table->resizeRowsToContents();
    if (failed == 0) {
        m_summary->setText(S(kAllConfirmed).arg(counted));
        m_summary->setStyleSheet(QStringLiteral("color: %1;").arg(theme.success.name()));
    } else {
        m_summary->setText(S(kSomeFailed).arg(failed).arg(counted));
        m_summary->setStyleSheet(QStringLiteral("color: %1;").arg(theme.danger.name()));
    }
}

} // namespace talvorn
