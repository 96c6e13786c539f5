// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/settings_card.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace talvorn {

class WindowContext;

// "Datensicherung": a copy of the database to a file the user chooses, and a
// copy played back in its place. The master makes both; after a playback the
// program ends so that every window starts from the restored file.
class BackupCard : public SettingsCard {
    Q_OBJECT
public:
    explicit BackupCard(WindowContext& context, QWidget* parent = nullptr);

    QPushButton* createButton() const { return m_create; }
    QPushButton* restoreButton() const { return m_restore; }
    QProgressBar* progress() const { return m_progress; }
    QLabel* resultLine() const { return m_result; }
    bool isWorking() const { return m_working; }
    // Documents/Talvorn/sicherungen/talvorn_<date>_<time>.db at the window's time.
    QString defaultBackupPath() const;

    // What the file dialogs lead to.
    QCoro::Task<> createBackup(QString path);
    // Asks first; `quit` ends the program after a successful playback.
    QCoro::Task<> restoreBackup(QString path, std::function<void()> quit);

protected:
    QWidget* createBody() override;

private:
    void chooseTarget();
    void chooseSource();
    void setWorking(bool working);
    void showResult(const QString& text, bool failed);

    WindowContext& m_context;
    QPushButton* m_create = nullptr;
    QPushButton* m_restore = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_result = nullptr;
    bool m_working = false;
};

} // namespace talvorn
