// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/exercise_day/exercise_day.h"
#include "core/exercise_day/exercise_day_import.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace talvorn {

class WindowContext;

// The two ways of a training day for whichever screen offers them: the file
// dialogs, the master's answers and the preview. The master writes, reads and
// checks the files; the import goes through the window's store. The screen
// shows what its signals report.
class ExerciseDayTransfer : public QObject {
    Q_OBJECT
public:
    // anchor: the widget the dialogs open over; it owns the transfer.
    ExerciseDayTransfer(WindowContext& context, QWidget* anchor);

    bool isWorking() const { return m_working; }
    // Documents/Talvorn/Uebungstag_<name>_<date>.talvorn-uebung at the window's time.
    QString defaultExportPath(const QString& name) const;

    // The file dialogs, leading to exportTo and readFrom.
    void chooseExportTarget(const QString& name);
    void chooseSource();
    // An empty name is "Übungstag".
    QCoro::Task<> exportTo(QString path, QString name);
    // Reads and checks the file, then shows the preview over the anchor.
    QCoro::Task<> readFrom(QString path);

Q_SIGNALS:
    void workingChanged(bool working);
    // The German sentence for the user.
    void finished(const QString& text, bool failed);
    // A day of this name was read in.
    void imported(const QString& name);

private:
    static QCoro::Task<> importIfThere(QPointer<ExerciseDayTransfer> transfer, ExerciseDay day,
                                       ExerciseDayImport::Mode mode, QDateTime start);
    QCoro::Task<> importDay(ExerciseDay day, ExerciseDayImport::Mode mode, QDateTime start);
    void setWorking(bool working);
    QString documentsDir() const;

    WindowContext& m_context;
    QWidget* m_anchor;
    bool m_working = false;
};

} // namespace talvorn
