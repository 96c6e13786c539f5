// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/database/database_helper.h"
#include "core/ipc/window_facility.h"
#include "core/log/app_logger.h"
#include "core/master_features/chain_check/chain_check_limits.h"
#include "core/master_features/health/health_item.h"
#include "core/platform/clock.h"
#include "core/theme/theme_provider.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace talvorn {

class AlarmChainCheck;
class HealthBoard;
class AlarmSheetPrinter;
class DayReportService;
class ExercisePlanService;
class OverdueWatcher;
class HallDisplay;
class IncidentProvider;
class IncidentReportWriter;
class MasterHub;
class MasterInstance;
class StartPrompt;
class PrinterDirectory;
class RadioStick;
class SpeechOutput;
class SpoolerJobs;
class SystemClock;

// What only the master window runs: outputs of an alarm and the report.
struct MasterServices {
    std::unique_ptr<SpeechOutput> speech;
    std::function<QCoro::Task<>()> initializeSpeech;
    std::unique_ptr<AlarmSheetPrinter> alarmSheet;
    std::unique_ptr<PrinterDirectory> printers;
    std::unique_ptr<IncidentReportWriter> report;
    // The watch over the expected times (OverdueWatcher); tests that look at
    // incident logs of their own leave it off.
    bool watchOverdue = false;
    // Follows the probe alarm's print jobs to their end; none: printing is reported as missing.
    std::unique_ptr<SpoolerJobs> spooler;
    ChainCheckLimits chainCheckLimits;

    MasterServices();
    MasterServices(MasterServices&&) noexcept;
    MasterServices& operator=(MasterServices&&) noexcept;
    ~MasterServices();
};

// Everything one window owns: its end of the window channel, session log,
// database connection, state store, theme and radio-stick service; in the
// master also the hub and the alarm outputs. Nothing here is shared between windows.
class WindowContext : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString documentsDir; // empty: the user's Documents folder
        // Builds the master's services; default: the real ones.
        std::function<MasterServices(WindowContext&)> masterServices;
        std::function<std::unique_ptr<RadioStick>(WindowContext&)> radioStick;
        // The window's time; null: the wall clock.
        Clock* clock = nullptr;
        // One master per data folder (tests with several masters in one folder switch it off).
        bool oneMasterPerFolder = true;
    };

    WindowContext(WindowFacility& facility, int windowId, Options options, QObject* parent = nullptr);
    ~WindowContext() override;

    // The first entry that, trimmed, is enclosed in braces.
    static QString windowArgumentText(const QStringList& arguments);

    // Master role. setupWindowIcon may throw; the start goes on.
    QCoro::Task<> startMaster(std::function<void()> setupWindowIcon = {});
    // Sub-window role; falls back to the master's state sequence when the text is no JSON object.
    void startSubWindow(const QString& argumentText);

    // Who the master's start asks when it must (the database cannot be
    // opened, another master runs); not owned. Without one the start goes on alone.
    void setStartPrompt(StartPrompt* prompt) { m_prompt = prompt; }

    // The default sub-window handler; screens with their own handler reuse it.
    QJsonValue handleSubWindowMessage(const QString& method, const QJsonValue& argument);
    // Master: tells this window and every sub-window that a sheet did not print.
    void tellSheetNotPrinted(const QString& message);
    // Master: a printer took a sheet.
    void notePrinted();
    // The master's outputs for the health strip, as last told (see fetchHealth).
    const QList<HealthItem>& health() const { return m_health; }
    // Sub-window: asks the master for its health items once (they follow by themselves).
    QCoro::Task<> fetchHealth();
    // This window's map tiles or weather answered or failed ("map", "weather").
    void reportHealthSign(const QString& key, bool ok);
    // Applies a "sync_db_state" push; false when unusable (logged).
    bool applyStatePush(const QJsonValue& argument);
    // Applies a "sync_db_changes" push; false when it does not fit the state held.
    bool applyStateChange(const QJsonValue& argument);

    bool isSubWindow() const { return m_isSubWindow; }
    const QJsonObject& windowArguments() const { return m_windowArguments; }
    QString windowType() const;

    const WindowPort& port() const { return m_port; }
    // Every time stamp, timer and wait of this window reads it.
    Clock& clock() const { return m_clock; }
    AppLogger& logger() { return m_logger; }
    DatabaseHelper& database() { return m_database; }
    IncidentProvider& store() { return *m_store; }
    ThemeProvider& theme() { return m_theme; }
    RadioStick* radioStick() const { return m_radioStick.get(); }
    MasterHub* hub() const { return m_hub.get(); }
    // The master's hall display; null in sub-windows.
    HallDisplay* hallDisplay() const { return m_hallDisplay.get(); }
    MasterServices& masterServices() { return m_services; }
    // Empty: the user's Documents folder.
    QString documentsDir() const { return m_options.documentsDir; }

Q_SIGNALS:
    // The store exists and the window can show its screen.
    void ready();
    // The master's start ended without a store (the person quit, or another
    // master runs for the folder): the program ends.
    void startAbandoned();
    // A later start for the same data folder asked this master to show itself.
    void showRequested();
    // A change this window asked for did not reach the database; the message is German.
    void writeFailed(const QString& message);
    // The exercise plan's notice of an alarm to come ("In 1 Minute: ..."), in a sub-window.
    void planNotice(const QString& text);
    // Something the user must learn at once (a report not written), as a German sentence.
    void failureNotice(const QString& message);
    // The master's health items changed (health()).
    void healthChanged();
    // A dispatch sheet a printer did not take, as a German sentence: in the
    // master and, sent on by it, in every sub-window. Each one is one failed print.
    void sheetNotPrinted(const QString& message);

private:
    QCoro::Task<> runMainWindow();
    // The master's part of a fallback start ("{...}" that is no JSON object).
    QCoro::Task<> runMainWindowAsFallback(QString parseError);
    QCoro::Task<bool> becomeMaster();
    QCoro::Task<bool> openMasterDatabase();
    void createRadioStick();
    std::unique_ptr<AlarmChainCheck> makeChainCheck();
    void startHealthBoard();
    void setHealth(QList<HealthItem> items);

    Options m_options;
    std::unique_ptr<SystemClock> m_ownClock;
    Clock& m_clock;
    WindowPort m_port;
    AppLogger m_logger;
    DatabaseHelper m_database;
    ThemeProvider m_theme;
    MasterServices m_services;
    std::unique_ptr<IncidentProvider> m_store;
    std::unique_ptr<RadioStick> m_radioStick;
    std::unique_ptr<HallDisplay> m_hallDisplay;
    std::unique_ptr<DayReportService> m_dayReport;
    std::unique_ptr<AlarmChainCheck> m_chainCheck;
    std::unique_ptr<HealthBoard> m_healthBoard;
    QList<HealthItem> m_health;
    QHash<QString, QPair<bool, QDateTime>> m_reportedSigns;
    std::unique_ptr<MasterHub> m_hub;
    std::unique_ptr<ExercisePlanService> m_plan;
    std::unique_ptr<OverdueWatcher> m_overdue;
    std::unique_ptr<MasterInstance> m_masterInstance;
    StartPrompt* m_prompt = nullptr;
    bool m_isSubWindow = false;
    QJsonObject m_windowArguments;
};

// The real master services of this platform.
MasterServices createDefaultMasterServices(WindowContext& context);

} // namespace talvorn
