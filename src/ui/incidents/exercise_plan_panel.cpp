// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/incidents/exercise_plan_panel.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/master_features/exercise_plan/exercise_plan_entries.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/theme/palette.h"
#include "ui/widgets/theme_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Shows the next planned alarms with their countdowns and lets the user hold or resume the plan.
// rebuild() reads the settings, the plan and the incidents from the store and recreates every
// line. It runs on each change of the store and on each tick(), which also arms the timer for the
// next second. toggleHold() only writes the setting; the panel shows the new state at its next
// rebuild().
const char* const kTitle = "Übungsplan";
const char* const kHold = "Plan anhalten";
const char* const kResume = "Plan fortsetzen";
const char* const kHeld = "angehalten";
const char* const kMore = "+ %1 weitere";

} // namespace

ExercisePlanPanel::ExercisePlanPanel(WindowContext& context, bool dark, QWidget* parent)
    : QFrame(parent), m_context(context), m_dark(dark) {
    setObjectName(QStringLiteral("exercisePlanPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(4);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(S(kTitle), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    head->addWidget(title);
    head->addStretch(1);
    m_hold = new QPushButton(S(kHold), this);
    m_hold->setObjectName(QStringLiteral("exercisePlanHold"));
    head->addWidget(m_hold);
    layout->addLayout(head);
    m_lines = new QVBoxLayout;
    m_lines->setSpacing(2);
    layout->addLayout(m_lines);
    if (dark)
        setStyleSheet(QStringLiteral("QLabel { color: white; }"));

    connect(m_hold, &QPushButton::clicked, this, &ExercisePlanPanel::toggleHold);
    connect(&m_context.store(), &IncidentProvider::changed, this, &ExercisePlanPanel::rebuild);
    // The first tick() fills the panel and starts the timer chain. Store changes call rebuild()
    // instead, so they never start a second chain.
    tick();
}

ExercisePlanPanel::~ExercisePlanPanel() {
    // The timer's callback captures this, so a pending one must not outlive the panel. Zero means
    // that none is pending.
    if (m_timer)
        m_context.clock().cancelTimer(m_timer);
}

// Every second, on the second, so that the countdown steps evenly.
void ExercisePlanPanel::tick() {
    rebuild();
    // The wait is measured anew each time, so delays do not add up: at 250 ms past the second it
    // is 750 ms, and exactly on the second it is 1000 ms.
    const int toNextSecond = 1000 - m_context.clock().now().time().msec();
    m_timer = m_context.clock().startTimer(std::chrono::milliseconds(toNextSecond), [this] {
        // This timer has fired, so its id is dropped before tick() stores the next one.
        m_timer = 0;
        tick();
    });
}

// Reads back the property that rebuild() sets on each row, so the texts are those of the last
// rebuild.
QStringList ExercisePlanPanel::lineTexts() const {
    QStringList texts;
    for (int i = 0; i < m_lines->count(); ++i)
        if (auto* row = m_lines->itemAt(i)->widget())
            texts << row->property("lineText").toString();
    return texts;
}

void ExercisePlanPanel::rebuild() {
    const IncidentProvider& store = m_context.store();
    const QJsonObject settings = store.getSettings();
    m_paused = SettingsCatalogue::exercisePlanPaused(settings);
    const QList<ExercisePlanEntry> entries =
        exercisePlanEntries(store.exercisePlan(), store.incidents(), m_context.clock().now());
    setVisible(!entries.isEmpty());
    m_hold->setText(S(m_paused ? kResume : kHold));
    m_hold->setAccessibleName(m_hold->text());

    // takeAt() gives up the layout item but does not delete its widget, so both are deleted here.
    while (QLayoutItem* item = m_lines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // With 7 entries and a limit of 5, five rows are built and the label below them reads "+ 2
    // weitere".
    const qsizetype shown = std::min<qsizetype>(entries.size(), kShownEntries);
    for (qsizetype i = 0; i < shown; ++i) {
        const ExercisePlanEntry& e = entries[i];
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        const QString what = e.alarm.plannedAt.toString(QStringLiteral("HH:mm")) + QStringLiteral("  ") +
                             e.incidentNumber + QStringLiteral(" - ") + e.keyword;
        auto* label = new QLabel(what, row);
        // The keyword is free text; as plain text, markup in it is shown literally.
        label->setTextFormat(Qt::PlainText);
        label->setMinimumWidth(0);
        // The ignored width hint lets a long keyword be cut off instead of widening the panel.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QString when = e.when;
        // A held plan marks only entries that are still coming; the other states keep their text.
        if (m_paused && e.state == ExercisePlanEntry::State::Coming)
            when += QStringLiteral(" (") + S(kHeld) + QStringLiteral(")");
        auto* countdown = new QLabel(when, row);
        countdown->setObjectName(QStringLiteral("exercisePlanWhen"));
        if (e.state != ExercisePlanEntry::State::Coming) {
            QPalette p = countdown->palette();
            p.setColor(QPalette::WindowText, e.state == ExercisePlanEntry::State::Overdue
                                                 ? (m_dark ? Palette::openRed : Palette::errorRed)
                                                 : Palette::info);
            countdown->setPalette(p);
            // In the dark variant the panel's style sheet makes labels white and would win over
            // the palette. The label's own style sheet takes precedence over it.
            countdown->setStyleSheet(QStringLiteral("color: %1;").arg(p.color(QPalette::WindowText).name()));
        }
        line->addWidget(label, 1);
        line->addWidget(countdown);
        row->setProperty("lineText", what + QLatin1Char('|') + when);
        row->setAccessibleName(what + QStringLiteral(", ") + when);
        m_lines->addWidget(row);
    }
    if (entries.size() > shown) {
        auto* more = new QLabel(S(kMore).arg(entries.size() - shown), this);
        m_lines->addWidget(more);
    }
    // New lines take the theme's text colour, as the screen's labels did when it was built.
    if (!m_dark)
        ThemeText::apply(this);
}

// Writes the opposite of the state read by the last rebuild(). m_paused is not changed here, so
// the button keeps following the stored setting.
void ExercisePlanPanel::toggleHold() {
    startDetached(m_context.store().saveSetting(SettingsCatalogue::kExercisePlanPaused,
                                                m_paused ? QStringLiteral("false") : QStringLiteral("true")));
}

} // namespace talvorn
