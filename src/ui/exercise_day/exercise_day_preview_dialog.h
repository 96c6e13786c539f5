// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/exercise_day/exercise_day.h"
#include "core/exercise_day/exercise_day_import.h"
#include "ui/widgets/overlay_dialog.h"

#include <QDateTime>
#include <functional>

class QDateTimeEdit;
class QLabel;
class QRadioButton;
class QVBoxLayout;

namespace talvorn {

class IncidentProvider;

// "Übungstag einspielen": what reading the day in will add and what the store
// has already, the choice "ergänzen" / "ersetzen" and the "Übungsbeginn" the
// plan's times are placed on. Worked out again whenever the store changes.
// "Einspielen" (Enter) hands the choice on and closes; Escape cancels.
class ExerciseDayPreviewDialog : public OverlayDialog {
    Q_OBJECT
public:
    using Apply = std::function<QCoro::Task<>(ExerciseDayImport::Mode, QDateTime)>;

    // now: the window's time; the start offered is the next full hour.
    ExerciseDayPreviewDialog(QWidget* anchor, const IncidentProvider& store, ExerciseDay day, QDateTime now,
                             Apply apply);

    QDateTimeEdit* startEdit() const { return m_start; }
    QRadioButton* addChoice() const { return m_add; }
    QRadioButton* replaceChoice() const { return m_replace; }
    QPushButton* applyButton() const { return m_apply; }
    // The lines shown, top to bottom.
    QStringList summary() const;
    QString errorText() const;

    // What a plan outcome is shown as.
    static QStringList summaryOf(const ExerciseDayImport::Outcome& outcome, ExerciseDayImport::Mode mode);

private:
    ExerciseDayImport::Mode mode() const;
    void refresh();
    QCoro::Task<> run();

    const IncidentProvider& m_store;
    ExerciseDay m_day;
    QDateTime m_now;
    Apply m_applyChoice;
    QDateTimeEdit* m_start;
    QRadioButton* m_add;
    QRadioButton* m_replace;
    QWidget* m_lines;
    QVBoxLayout* m_linesLayout;
    QLabel* m_error;
    QPushButton* m_apply;
    bool m_refused = false;
};

} // namespace talvorn
