// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/exercise_day/exercise_day_preview_dialog.h"

#include "core/async/detached.h"
#include "core/model/planned_alarm.h"
#include "core/state/exercise_day_of_store.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/theme/app_themes.h"
#include "ui/theme/palette.h"

#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace talvorn {

namespace {
// Previews the import of an exercise day and starts it once confirmed. Each change of start time,
// mode or store makes refresh() compute the outcome anew, and summaryOf() turns it into the lines
// shown; a refusal among the results blocks the apply button. Nothing is written by the preview
// itself: run() checks the start time, closes the dialog and awaits the callback given to the
// constructor with the chosen mode and start. The preview and the callback get the start rounded
// by the same function, so both speak of the same minute.
const char* const kTitle = "Übungstag einspielen";
const char* const kAbout = "„%1“, exportiert am %2";
const char* const kAboutUndated = "„%1“";
const char* const kStart = "Übungsbeginn";
const char* const kStartHint =
    "Der erste geplante Alarm fällt auf den Übungsbeginn, die übrigen folgen im Abstand wie in der Datei.";
const char* const kAdd = "ergänzen";
const char* const kAddHint = "Was schon da ist, bleibt; nur was fehlt, kommt hinzu.";
const char* const kReplace = "ersetzen";
const char* const kReplaceHint = "Fahrzeuge, Funkkanäle, Alarmschleifen und Einsätze in Vorbereitung werden "
                                 "durch die des Übungstags ersetzt; das Archiv bleibt.";
const char* const kMode = "Art des Einspielens";
const char* const kWhat = "Was geschieht";
const char* const kCancel = "Abbrechen";
const char* const kApply = "Einspielen";
const char* const kPast = "Der Übungsbeginn muss in der Zukunft liegen.";

const char* const kUnits = "Fahrzeuge";
const char* const kChannels = "Funkkanäle";
const char* const kLoops = "Alarmschleifen";
const char* const kIncidents = "Einsätze in Vorbereitung";
const char* const kCategory = "%1: %2";
const char* const kNew = "%1 neu (%2)";
const char* const kThere = "%1 schon vorhanden (%2)";
const char* const kMore = "%1 und %2 weitere";
const char* const kPlanOne = "Übungsplan: 1 geplanter Alarm am %1";
const char* const kPlanMany = "Übungsplan: %1 geplante Alarme vom %2 bis %3";
const char* const kPlanOneDay = "Übungsplan: %1 geplante Alarme am %2 von %3 bis %4 Uhr";
const char* const kHeld = "Nicht zugeordnet, weil ein anderer offener Einsatz sie hält: %1";
const char* const kSettings = "Einstellungen der Depesche und der Wache: %1 übernommen";
const char* const kRemoved = "Entfernt werden: %1. Vorher wird die Datenbank gesichert.";
const char* const kRemovedNothing = "Entfernt wird nichts. Vorher wird die Datenbank gesichert.";
// Wording for a count: one is a finished text without a place for the number, many takes the
// number as %1.
struct Counted {
    const char* one;
    const char* many;
};
const Counted kUnitCount{"1 Fahrzeug", "%1 Fahrzeuge"};
const Counted kChannelCount{"1 Funkkanal", "%1 Funkkanäle"};
const Counted kLoopCount{"1 Alarmschleife", "%1 Alarmschleifen"};
const Counted kIncidentCount{"1 Einsatz in Vorbereitung", "%1 Einsätze in Vorbereitung"};
const char* const kNothing = "Die Datei bringt nichts mit, was hier fehlt.";
const char* const kTime = "dd.MM.yyyy, HH:mm 'Uhr'";
const char* const kDay = "dd.MM.yyyy";
const char* const kClock = "HH:mm";

constexpr qsizetype kNamesShown = 8;

// Joins names with commas and cuts long lists: up to 8 names appear in full, while 10 names give
// the first 8 followed by "und 2 weitere".
QString names(const QStringList& list) {
    if (list.size() <= kNamesShown)
        return list.join(S(", "));
    return S(kMore).arg(list.mid(0, kNamesShown).join(S(", "))).arg(list.size() - kNamesShown);
}

// "Fahrzeuge: 2 neu (HLF 1, RTW 1), 1 schon vorhanden (ELW 1)"; empty when the day has none.
QString category(const char* what, const QStringList& added, const QStringList& there) {
    // Each part appears only when its list has entries. With both lists empty the result is an
    // empty string, which summaryOf() leaves out.
    QStringList parts;
    if (!added.isEmpty())
        parts << S(kNew).arg(added.size()).arg(names(added));
    if (!there.isEmpty())
        parts << S(kThere).arg(there.size()).arg(names(there));
    return parts.isEmpty() ? QString() : S(kCategory).arg(S(what), parts.join(S(", ")));
}

// "1 Fahrzeug", "3 Fahrzeuge"; nothing for none.
void addCount(QStringList& parts, int n, const Counted& words) {
    // A count of zero or less adds nothing, so the caller can tell from the empty list that
    // nothing is removed.
    if (n == 1)
        parts << S(words.one);
    else if (n > 1)
        parts << S(words.many).arg(n);
}

// Goes to the next hour even from a full one: 14:20 gets 40 minutes added and 14:00 gets 60, both
// giving 15:00. The proposed start therefore never equals the current minute.
QDateTime nextFullHour(const QDateTime& now) {
    const QDateTime minute = PlannedAlarm::wholeMinute(now);
    return minute.addSecs((60 - minute.time().minute()) * 60);
}
} // namespace

// Builds the lines in their display order: the four categories, the plan, the incidents held
// elsewhere, the settings and last what the mode brings. It reads only its arguments and no
// widget, so the same outcome and mode give the same lines.
QStringList ExerciseDayPreviewDialog::summaryOf(const ExerciseDayImport::Outcome& out,
                                                ExerciseDayImport::Mode mode) {
    QStringList lines;
    for (const QString& line : {category(kUnits, out.newUnits, out.existingUnits),
                                category(kChannels, out.newChannels, out.existingChannels),
                                category(kLoops, out.newLoops, out.existingLoops),
                                category(kIncidents, out.newIncidents, out.existingIncidents)})
        if (!line.isEmpty())
            lines << line;
    // first() and last() below need at least one time, which this check ensures.
    if (!out.plan.isEmpty()) {
        QList<QDateTime> times;
        for (const PlannedAlarm& p : out.plan)
            times << p.plannedAt;
        // The earliest and latest alarms are needed, and the order of the plan is not relied on.
        std::sort(times.begin(), times.end());
        const QDateTime& first = times.first();
        const QDateTime& last = times.last();
        // One alarm is named with its full time. Several on one day share the date: three at
        // 10:00, 12:30 and 18:00 are given as "von 10:00 bis 18:00 Uhr". A plan that crosses
        // midnight gets the full date at both ends.
        if (times.size() == 1)
            lines << S(kPlanOne).arg(first.toString(S(kTime)));
        else if (first.date() == last.date())
            lines << S(kPlanOneDay)
                         .arg(times.size())
                         .arg(first.toString(S(kDay)), first.toString(S(kClock)), last.toString(S(kClock)));
        else
            lines << S(kPlanMany).arg(times.size()).arg(first.toString(S(kTime)), last.toString(S(kTime)));
    }
    if (!out.heldElsewhere.isEmpty())
        lines << S(kHeld).arg(names(out.heldElsewhere));
    if (!out.settings.isEmpty())
        lines << S(kSettings).arg(out.settings.size());
    const bool adds = !out.units.isEmpty() || !out.channels.isEmpty() || !out.loops.isEmpty() ||
                      !out.incidents.isEmpty() || !out.settings.isEmpty();
    // Replacing always closes with a line on removal, even when nothing goes, since both texts
    // also announce the backup.
    if (mode == ExerciseDayImport::Mode::Replace) {
        QStringList removed;
        addCount(removed, out.removedUnits, kUnitCount);
        addCount(removed, out.removedChannels, kChannelCount);
        addCount(removed, out.removedLoops, kLoopCount);
        addCount(removed, out.removedIncidents, kIncidentCount);
        lines << (removed.isEmpty() ? S(kRemovedNothing) : S(kRemoved).arg(removed.join(S(", "))));
    } else if (!adds)
        lines << S(kNothing);
    return lines;
}

// Builds the controls from top to bottom and connects them only at the end. The store is held by
// reference and must outlive the dialog; the day, the time and the callback are moved into
// members, so the body has to use those and not the emptied parameters.
ExerciseDayPreviewDialog::ExerciseDayPreviewDialog(QWidget* anchor, const IncidentProvider& store,
                                                   ExerciseDay day, QDateTime now, Apply apply)
    : OverlayDialog(anchor), m_store(store), m_day(std::move(day)), m_now(std::move(now)),
      m_applyChoice(std::move(apply)) {
    setTitle(S(kTitle), QStringLiteral("file_download"));
    setContentWidth(520);
    QVBoxLayout* content = contentLayout();

    auto* about =
        new QLabel(m_day.exportedAt.isValid() ? S(kAbout).arg(m_day.name, m_day.exportedAt.toString(S(kTime)))
                                              : S(kAboutUndated).arg(m_day.name),
                   contentWidget());
    about->setObjectName(QStringLiteral("exerciseDayName"));
    about->setWordWrap(true);
    content->addWidget(about);

    QFont bold = font();
    bold.setBold(true);
    content->addSpacing(8);
    auto* startLabel = new QLabel(S(kStart), contentWidget());
    startLabel->setFont(bold);
    content->addWidget(startLabel);
    // The next full hour lies after m_now, so the proposed start passes the check in run() as it
    // stands.
    m_start = new QDateTimeEdit(nextFullHour(m_now), contentWidget());
    m_start->setObjectName(QStringLiteral("exerciseDayStart"));
    m_start->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
    m_start->setCalendarPopup(true);
    m_start->setAccessibleName(S(kStart));
    m_start->setAccessibleDescription(S(kStartHint));
    startLabel->setBuddy(m_start);
    content->addWidget(m_start);
    auto* startHint = new QLabel(S(kStartHint), contentWidget());
    startHint->setWordWrap(true);
    startHint->setForegroundRole(QPalette::PlaceholderText);
    content->addWidget(startHint);

    content->addSpacing(8);
    auto* modeLabel = new QLabel(S(kMode), contentWidget());
    modeLabel->setFont(bold);
    content->addWidget(modeLabel);
    m_add = new QRadioButton(S(kAdd), contentWidget());
    m_add->setObjectName(QStringLiteral("exerciseDayAdd"));
    m_replace = new QRadioButton(S(kReplace), contentWidget());
    m_replace->setObjectName(QStringLiteral("exerciseDayReplace"));
    const ThemeColors theme = AppThemes::of(this);
    // The group lets only one of the two be chosen. Each change of mode thus toggles m_replace as
    // well, and listening to that one button is enough.
    auto* group = new QButtonGroup(this);
    const std::pair<QRadioButton*, const char*> choices[] = {{m_add, kAddHint}, {m_replace, kReplaceHint}};
    for (const auto& [choice, hint] : choices) {
        group->addButton(choice);
        choice->setFont(bold);
        // Under the window's style sheet a radio button takes the application's palette
        // for its class (an X11 desktop theme's: dark text), not the window's.
        QPalette themed = choice->palette();
        themed.setColor(QPalette::WindowText, theme.text);
        themed.setColor(QPalette::ButtonText, theme.text);
        themed.setColor(QPalette::Text, theme.primary); // the chosen one's dot
        themed.setColor(QPalette::Base, theme.card);
        themed.setColor(QPalette::Window, theme.raised);
        themed.setColor(QPalette::Button, theme.card);
        choice->setPalette(themed);
        choice->setAccessibleDescription(S(hint));
        content->addWidget(choice);
        auto* hintLabel = new QLabel(S(hint), contentWidget());
        hintLabel->setWordWrap(true);
        hintLabel->setForegroundRole(QPalette::PlaceholderText);
        hintLabel->setContentsMargins(26, 0, 0, 4);
        content->addWidget(hintLabel);
    }
    // Chosen before any signal is connected: refresh() needs the summary area, the error label and
    // the apply button, which are created further down.
    m_add->setChecked(true);

    content->addSpacing(8);
    auto* whatLabel = new QLabel(S(kWhat), contentWidget());
    whatLabel->setFont(bold);
    content->addWidget(whatLabel);
    // Holds nothing but the summary labels, because refresh() empties it completely and summary()
    // reads back each label in it.
    m_lines = new QWidget(contentWidget());
    m_lines->setObjectName(QStringLiteral("exerciseDaySummary"));
    m_lines->setAccessibleName(S(kWhat));
    m_linesLayout = new QVBoxLayout(m_lines);
    m_linesLayout->setContentsMargins(0, 0, 0, 0);
    m_linesLayout->setSpacing(4);
    content->addWidget(m_lines);

    m_error = new QLabel(contentWidget());
    m_error->setObjectName(QStringLiteral("exerciseDayError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::errorRed.name()));
    m_error->hide();
    content->addWidget(m_error);

    addAction(S(kCancel), ActionStyle::Text, Palette::neutralGrey, Rejected);
    m_apply = addAction(S(kApply), ActionStyle::Filled);
    m_apply->setObjectName(QStringLiteral("exerciseDayApply"));
    // The click handler cannot wait, so the coroutine runs detached.
    connect(m_apply, &QPushButton::clicked, this, [this] { startDetached(run()); });
    setDefaultAction(m_apply);
    setInitialFocus(m_start);

    // A screen reader presses a radio button through toggle(): toggled covers it.
    connect(m_replace, &QRadioButton::toggled, this, &ExerciseDayPreviewDialog::refresh);
    connect(m_start, &QDateTimeEdit::dateTimeChanged, this, &ExerciseDayPreviewDialog::refresh);
    // What counts as new or already there depends on the store, so a change there while the dialog
    // is open must renew the preview.
    connect(&m_store, &IncidentProvider::changed, this, &ExerciseDayPreviewDialog::refresh);
    // Fills the preview for the first time and sets the state of the apply button.
    refresh();
}

ExerciseDayImport::Mode ExerciseDayPreviewDialog::mode() const {
    return m_replace->isChecked() ? ExerciseDayImport::Mode::Replace : ExerciseDayImport::Mode::Add;
}

void ExerciseDayPreviewDialog::refresh() {
    // Compares the day with the store's present content, for the chosen mode and the start in
    // whole minutes. This only plans; the outcome is used for display and for the refusal.
    const ExerciseDayImport::Outcome out = ExerciseDayImport::plan(
        m_day, ExerciseDayOfStore::current(m_store), mode(), PlannedAlarm::wholeMinute(m_start->dateTime()));
    // takeAt() hands over the layout item, and deleting that does not delete its label, so both
    // are deleted. Deleting at once instead of later keeps old labels out of summary().
    while (QLayoutItem* item = m_linesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& line : summaryOf(out, mode())) {
        auto* label = new QLabel(S("• ") + line, m_lines);
        label->setWordWrap(true);
        // Keeps the line without its bullet, for screen readers and for summary(), which reads the
        // lines back from here.
        label->setAccessibleName(line);
        m_linesLayout->addWidget(label);
    }
    // A refusal text shows the error and locks the apply button. Without one the label is emptied
    // and hidden, which also clears the message run() left about a start in the past as soon as
    // the user changes the time.
    m_refused = !out.refusal.isEmpty();
    m_error->setText(out.refusal);
    m_error->setVisible(m_refused);
    m_apply->setEnabled(!m_refused);
}

QStringList ExerciseDayPreviewDialog::summary() const {
    QStringList lines;
    // The labels come in the order they were created, which is the order of the lines.
    for (const QLabel* label : m_lines->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        lines << label->accessibleName();
    return lines;
}

QString ExerciseDayPreviewDialog::errorText() const {
    // Asks isHidden() and not isVisible(): a label inside a dialog that is not on screen yet
    // counts as not visible, though its error is already set.
    return m_error->isHidden() ? QString() : m_error->text();
}

QCoro::Task<> ExerciseDayPreviewDialog::run() {
    // A refused import has its button disabled already; this also stops a call that does not come
    // from a click.
    if (m_refused || !m_apply->isEnabled())
        co_return;
    const QDateTime start = PlannedAlarm::wholeMinute(m_start->dateTime());
    // A start equal to m_now is refused too. The dialog stays open with the focus on the time,
    // ready for a correction.
    if (start <= m_now) {
        m_error->setText(S(kPast));
        m_error->show();
        m_start->setFocus();
        co_return;
    }
    // The dialog goes now; the caller shows how the import went.
    const Apply apply = m_applyChoice;
    // Mode, start and callback are all copied into locals before done(), because the dialog may be
    // gone while the import runs. After that call the coroutine uses no member.
    const ExerciseDayImport::Mode chosen = mode();
    done(Accepted);
    // The local copy of the callback lives in the coroutine until the awaited task has ended, so
    // its captures stay valid that long.
    co_await apply(chosen, start);
}

} // namespace talvorn
