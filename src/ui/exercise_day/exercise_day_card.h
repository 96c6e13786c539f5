// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/exercise_day/exercise_day.h"
#include "core/exercise_day/exercise_day_import.h"
#include "ui/settings/settings_card.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace talvorn {

class WindowContext;

// "Übungstag": the prepared day written to one file ("Übungstag exportieren")
// and such a file read in ("Übungstag einspielen") after a preview. The
// master writes, reads and checks the files; the import goes through the store.
class ExerciseDayCard : public SettingsCard {
    Q_OBJECT
public:
    explicit ExerciseDayCard(WindowContext& context, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QPushButton* exportButton() const { return m_export; }
    QPushButton* importButton() const { return m_import; }
    QLabel* resultLine() const { return m_result; }
    bool isWorking() const { return m_working; }
    // Documents/Talvorn/Uebungstag_<name>_<date>.talvorn-uebung at the window's time.
    QString defaultExportPath() const;

    // What the file dialogs lead to.
    QCoro::Task<> exportTo(QString path);
    // Reads and checks the file, then shows the preview.
    QCoro::Task<> readFrom(QString path);

protected:
    QWidget* createBody() override;

private:
    void chooseTarget();
    void chooseSource();
    QCoro::Task<> importDay(ExerciseDay day, ExerciseDayImport::Mode mode, QDateTime start);
    // The card may be gone when the preview ends.
    static QCoro::Task<> importIfShown(QPointer<ExerciseDayCard> card, ExerciseDay day,
                                       ExerciseDayImport::Mode mode, QDateTime start);
    void setWorking(bool working);
    void showResult(const QString& text, bool failed);

    WindowContext& m_context;
    QLineEdit* m_name = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_import = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_result = nullptr;
    bool m_working = false;
};

} // namespace talvorn
