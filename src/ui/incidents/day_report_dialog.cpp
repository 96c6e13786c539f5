// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/incidents/day_report_dialog.h"

#include "core/async/detached.h"
#include "core/text/utf8_text.h"
#include "ui/theme/palette.h"

#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Asks for one day and hands it to a callback supplied by the opener, which makes the report. The
// constructor builds the hint, the date field and the two actions, and a click on the make action
// starts run(). run() locks the inputs, awaits the callback and then closes the dialog.
const char* const kTitle = "Tagesbericht erstellen";
const char* const kHint =
    "Der Bericht fasst alle Einsätze, Protokolleinträge und Statuswechsel des gewählten "
    "Tages zusammen (PDF und CSV).";
const char* const kDate = "Datum";
const char* const kCancel = "Abbrechen";
const char* const kMake = "Erstellen";

} // namespace

DayReportDialog::DayReportDialog(QWidget* anchor, QDate today, std::function<QCoro::Task<>(QDate)> make)
    : OverlayDialog(anchor), m_makeReport(std::move(make)) {
    setTitle(S(kTitle), QStringLiteral("assessment"));
    setContentWidth(400);
    auto* hint = new QLabel(S(kHint), contentWidget());
    hint->setWordWrap(true);
    contentLayout()->addWidget(hint);
    auto* label = new QLabel(S(kDate), contentWidget());
    contentLayout()->addSpacing(8);
    contentLayout()->addWidget(label);
    m_date = new QDateEdit(today, contentWidget());
    m_date->setObjectName(QStringLiteral("dayReportDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setAccessibleName(S(kDate));
    label->setBuddy(m_date);
    contentLayout()->addWidget(m_date);

    addAction(S(kCancel), ActionStyle::Text, Palette::neutralGrey, Rejected);
    m_make = addAction(S(kMake), ActionStyle::Filled);
    // A clicked handler cannot await, so run() is started detached and goes on after the handler
    // has returned.
    connect(m_make, &QPushButton::clicked, this, [this] { startDetached(run()); });
    setDefaultAction(m_make);
    setInitialFocus(m_date);
}

QCoro::Task<> DayReportDialog::run() {
    // The dialog may be destroyed while the callback is awaited; the pointer is null then and
    // done() is skipped.
    QPointer<DayReportDialog> self(this);
    m_make->setEnabled(false);
    m_date->setEnabled(false);
    const QDate day = m_date->date();
    // An exception from the callback ends here and the dialog still closes with Accepted, so that
    // result does not tell whether a report was made.
    try {
        co_await m_makeReport(day);
    } catch (...) {
    }
    if (self)
        self->done(Accepted);
}

} // namespace talvorn
