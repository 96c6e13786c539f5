// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/app/start_prompt.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>

class QWidget;

namespace talvorn {

class DatabaseProblemDialog;

// The master window's answers to its start: the database message, and the
// note that another program already runs for the data folder.
class StartupPrompt : public QObject, public StartPrompt {
    Q_OBJECT
public:
    // A failure that retries by itself answers Retry after this long.
    static constexpr std::chrono::milliseconds kAutoRetry{2000};

    explicit StartupPrompt(QWidget* window);
    ~StartupPrompt() override;

    QCoro::Task<DatabaseOpenFailure::Choice> askAboutDatabase(DatabaseOpenFailure failure) override;
    void databaseOpened() override;
    QCoro::Task<> tellAlreadyRunning(QString dataFolder, qint64 processId) override;

    DatabaseProblemDialog* databaseDialog() const;

Q_SIGNALS:
    void retryDue();

private:
    QPointer<QWidget> m_window;
    QPointer<DatabaseProblemDialog> m_dialog;
    QTimer m_retry;
};

} // namespace talvorn
