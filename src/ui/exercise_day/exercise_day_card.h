// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/settings_card.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace talvorn {

class ExerciseDayTransfer;
class WindowContext;

// "Übungstag": the prepared day written to one file ("Übungstag exportieren")
// under the name given here, and such a file read in ("Übungstag einspielen")
// after a preview.
class ExerciseDayCard : public SettingsCard {
    Q_OBJECT
public:
    explicit ExerciseDayCard(WindowContext& context, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QPushButton* exportButton() const { return m_export; }
    QPushButton* importButton() const { return m_import; }
    QLabel* resultLine() const { return m_result; }
    bool isWorking() const;
    // Documents/Talvorn/Uebungstag_<name>_<date>.talvorn-uebung at the window's time.
    QString defaultExportPath() const;

    // What the file dialogs lead to.
    QCoro::Task<> exportTo(QString path);
    QCoro::Task<> readFrom(QString path);

protected:
    QWidget* createBody() override;

private:
    void setWorking(bool working);
    void showResult(const QString& text, bool failed);
    QString name() const;

    ExerciseDayTransfer* m_transfer;
    QLineEdit* m_name = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_import = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_result = nullptr;
    // The button pressed last: disabling it while the work runs moves the focus away.
    QPointer<QWidget> m_focusBefore;
};

} // namespace talvorn
