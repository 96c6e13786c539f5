// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/window_context.h"

#include "core/app/master_instance.h"
#include "core/app/start_prompt.h"
#include "core/async/detached.h"
#include "core/hub/master_hub.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/log/debug_line.h"
#include "core/master_features/chain_check/alarm_chain_check.h"
#include "core/master_features/chain_check/alarm_monitor_probe.h"
#include "core/master_features/exercise_plan/exercise_plan_service.h"
#include "core/master_features/hall_display/hall_display.h"
#include "core/master_features/health/health_board.h"
#include "core/master_features/overdue/overdue_watcher.h"
#include "core/outputs/alarm_sheet/alarm_sheet_printer.h"
#include "core/outputs/day_report/day_report_service.h"
#include "core/outputs/print/printer_directory.h"
#include "core/outputs/print/spooler_jobs.h"
#include "core/outputs/radio/nano_cul_service.h"
#include "core/outputs/report/incident_report_writer.h"
#include "core/outputs/tts/cybernetic_tts_orchestrator.h"
#include "core/outputs/tts/speech_output.h"
#include "core/platform/clock.h"
#include "core/state/incident_provider.h"
#include "core/state/snapshot_reader.h"
#include "core/text/utf8_text.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>

namespace talvorn {

namespace {

// The arguments of a window the hub opened with its own state: that comes
// first, in the form the hub pushes, and is read straight from the text
// rather than through a JSON document.
struct LeadingState {
    StateSnapshot state;
    // The arguments left once the state is cut out, with the braces restored so that they parse as
    // a JSON object.
    QString otherArguments;
};

// Gives nullopt as soon as the text departs from the expected form. The caller then parses the
// whole text as JSON, so a miss here costs time but loses no arguments.
std::optional<LeadingState> leadingInitState(const QString& text) {
    // Compared character by character: the state has to be the first key, with no space around the
    // brace, the key or the colon.
    const QString opening = S("{\"") + WindowKey::kInitState + S("\":");
    if (!text.startsWith(opening))
        return std::nullopt;
    const QStringView body = QStringView(text).mid(opening.size());
    qsizetype end = 0;
    std::optional<StateSnapshot> read = readCanonicalSnapshot(body, {}, {}, &end);
    if (!read)
        return std::nullopt;
    // end counts from the start of body, not of text, so the rest is cut from body too.
    const QStringView after = body.mid(end);
    if (after == u"}")
        return LeadingState{std::move(*read), S("{}")};
    if (!after.startsWith(u','))
        return std::nullopt;
    // Drops the comma and keeps the closing brace: a rest of ,"a":1} becomes {"a":1}.
    return LeadingState{std::move(*read), S("{") + after.mid(1).toString()};
}

} // namespace

MasterServices::MasterServices() = default;
MasterServices::MasterServices(MasterServices&&) noexcept = default;
MasterServices& MasterServices::operator=(MasterServices&&) noexcept = default;
MasterServices::~MasterServices() = default;

// Each initialiser builds on earlier ones: m_ownClock and m_clock read m_options, and the logger
// takes m_clock. Members are initialised in the order the class declares them, so that order has
// to match. A SystemClock is made only when the options bring no clock.
WindowContext::WindowContext(WindowFacility& facility, int windowId, Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)),
      m_ownClock(m_options.clock ? nullptr : std::make_unique<SystemClock>()),
      m_clock(m_options.clock ? *m_options.clock : *m_ownClock), m_port(facility, windowId),
      m_logger(m_options.documentsDir, m_clock), m_database(m_options.documentsDir) {}

WindowContext::~WindowContext() {
    // The hub and store hold references into the members below.
    m_masterInstance.reset();
    // The plan was given the hub by reference, so it goes before the hub.
    m_plan.reset();
    m_hub.reset();
    m_overdue.reset();
    m_hallDisplay.reset();
    // Last of these, because the hub, the overdue watcher and the hall display were each built on
    // *m_store.
    m_store.reset();
}

// Returns the first argument that is enclosed in braces once trimmed, or an empty string. Only the
// outer characters are looked at; whether the text is valid JSON shows in startSubWindow.
QString WindowContext::windowArgumentText(const QStringList& arguments) {
    for (const QString& a : arguments) {
        const QString t = a.trimmed();
        if (t.startsWith(QLatin1Char('{')) && t.endsWith(QLatin1Char('}')))
            return t;
    }
    return {};
}

// Empty when the key is missing or holds something other than text, and also in a window that runs
// as master, as m_windowArguments is filled only by startSubWindow.
QString WindowContext::windowType() const {
    const QJsonValue t = m_windowArguments.value(WindowKey::kType);
    return t.isString() ? t.toString() : QString();
}

// A factory in the options takes the place of the NanoCulService. The signal below is connected
// only if the result is a NanoCulService, so another kind of stick sends no state to the
// sub-windows from here.
void WindowContext::createRadioStick() {
    if (m_options.radioStick)
        m_radioStick = m_options.radioStick(*this);
    else
        m_radioStick = std::make_unique<NanoCulService>(m_clock);
    // The stick knows nothing of windows: the window tells the others what it shows of it.
    if (auto* cul = dynamic_cast<NanoCulService*>(m_radioStick.get()))
        connect(cul, &NanoCulService::settled, this, [port = m_port, cul] {
            const QJsonObject state =
                jsonObject(WindowKey::kConnected, cul->isConnected(), WindowKey::kFirmware,
                           cul->firmware().value_or(QString()), WindowKey::kBaud, cul->baud());
            // The ids are fetched at each signal, so windows opened since then are included. The
            // calls are not awaited, and one slow window does not hold up the others.
            for (int id : port.facility().subWindowIds())
                startDetached(port.invoke(id, WindowMethod::kSyncCulState, state), [](const QString&) {});
        });
}

// Claims the data folder first, then opens the log, then builds the rest. A start that loses the
// folder to another master ends with startAbandoned before m_logger.init() runs.
QCoro::Task<> WindowContext::startMaster(std::function<void()> setupWindowIcon) {
    // The window can be destroyed while the coroutine is suspended. The QPointer then turns null,
    // and no member may be touched after that.
    const QPointer<WindowContext> self(this);
    const bool master = co_await becomeMaster();
    if (!self)
        co_return;
    if (!master) {
        Q_EMIT startAbandoned();
        co_return;
    }
    m_logger.init();
    m_logger.info(S("Talvorn Hauptanwendung wird gestartet..."));
    // Calls that arrive before the hub is ready are answered with none.
    m_port.setMessageHandler(
        [](int, QString, QJsonValue) -> QCoro::Task<QJsonValue> { co_return QJsonValue(); });
    if (setupWindowIcon) {
        // An icon that cannot be set is logged and the start goes on.
        try {
            setupWindowIcon();
        } catch (...) {
            const QString error = currentExceptionText();
            debugLine(S("[WindowIcon] Konnte Anwendungs-Icon nicht erfolgreich setzen: ") + error);
            m_logger.error(S("[WindowIcon] Konnte Anwendungs-Icon nicht setzen"), error);
        }
    }
    co_await runMainWindow();
}

// True means that this window may go on as master, false that the start has to end. Where the
// option is off or the window is not the facility's master, no lock is tried.
QCoro::Task<bool> WindowContext::becomeMaster() {
    // The lock is the process's: a later window of this process that falls
    // back to the master's sequence runs under it.
    if (!m_options.oneMasterPerFolder || !m_port.isMaster())
        co_return true;
    // Taken from the database file's path rather than from the documents folder, so that the lock
    // lies beside the very file it protects.
    const QString folder = QFileInfo(m_database.filePath()).absolutePath();
    auto instance = std::make_unique<MasterInstance>(folder);
    if (instance->tryToBecomeMaster()) {
        connect(instance.get(), &MasterInstance::showRequested, this, [this] {
            debugLine(S("[Main] Ein weiterer Start für diesen Datenordner: Fenster nach vorn."));
            Q_EMIT showRequested();
        });
        // Kept as a member because the lock lasts as long as this object. On the failing path
        // below, the local instance simply goes away with the coroutine.
        m_masterInstance = std::move(instance);
        co_return true;
    }
    const qint64 holder = instance->holderProcessId();
    debugLine(S("[Main] Talvorn läuft bereits für den Datenordner %1 (Prozess %2); dieser Start endet.")
                  .arg(folder)
                  .arg(holder));
    const QPointer<WindowContext> self(this);
    const bool shown = co_await MasterInstance::askMasterToShow(folder);
    if (!self)
        co_return false;
    // The person is told only if the other program did not answer. Without a prompt the start ends
    // with nothing but the debug lines.
    if (shown)
        debugLine(S("[Main] Das laufende Talvorn wurde nach vorn geholt."));
    else if (m_prompt)
        co_await m_prompt->tellAlreadyRunning(folder, holder);
    co_return false;
}

// The outer loop tries to open the file, the inner one asks again without a new try when moving
// the file aside failed. True does not promise an open database: without a prompt the window runs
// on with none. False means that the person quit or that this window is gone.
QCoro::Task<bool> WindowContext::openMasterDatabase() {
    const QPointer<WindowContext> self(this);
    // The failure reported last. It keeps repeated tries from filling the log: ten retries that
    // fail with the same cause give one error line. It also tells whether there is something on
    // screen for databaseOpened() to take away.
    std::optional<DatabaseOpenFailure> shown;
    for (;;) {
        m_database.initializeDatabase();
        if (m_database.isOpen()) {
            if (m_prompt && shown)
                m_prompt->databaseOpened();
            co_return true;
        }
        DatabaseOpenFailure failure = m_database.openFailure().value_or(DatabaseOpenFailure{});
        for (;;) {
            if (!shown || shown->cause != failure.cause)
                m_logger.error(S("[Database] Datenbank kann nicht geöffnet werden: ") + failure.path,
                               failure.detail);
            shown = failure;
            // Without anyone to ask, the window runs without data.
            if (!m_prompt)
                co_return true;
            const DatabaseOpenFailure::Choice choice = co_await m_prompt->askAboutDatabase(failure);
            if (!self)
                co_return false;
            if (choice == DatabaseOpenFailure::Choice::Quit) {
                m_logger.info(S("[Database] Start ohne Datenbank beendet."));
                co_return false;
            }
            // Retry leaves the inner loop, and the outer one opens the same file again. CreateNew
            // first has to get the old file out of the way.
            if (choice != DatabaseOpenFailure::Choice::CreateNew)
                break;
            try {
                const QString kept = m_database.moveFileAside(m_clock.now());
                m_logger.warning(S("[Database] Bisherige Datei aufbewahrt als: ") + kept);
                // The old file is out of its place now, so the next initializeDatabase() no longer
                // meets it.
                break;
            } catch (const std::exception& e) {
                // Replaces the failure but stays in the inner loop, so the next question names
                // this new reason. The path is carried over because the file concerned is the
                // same.
                failure = {DatabaseOpenFailure::Cause::Other, failure.path,
                           S("Die Datei ließ sich nicht beiseitelegen: ") + QString::fromUtf8(e.what())};
            }
        }
    }
}

// Reached from startSubWindow when its arguments cannot be read. parseError is taken by value,
// since the coroutine can outlive the caller's string.
QCoro::Task<> WindowContext::runMainWindowAsFallback(QString parseError) {
    const QPointer<WindowContext> self(this);
    const bool master = co_await becomeMaster();
    // The window can have gone while another master was asked to show itself.
    if (!self)
        co_return;
    if (!master) {
        Q_EMIT startAbandoned();
        co_return;
    }
    // This window now runs a hub of its own and writes its own log.
    m_logger.init();
    m_logger.error(S("[Main] Fehler beim Parsen der Sub-Fenster-Argumente"), parseError);
    co_await runMainWindow();
}

// Builds the master's parts from the bottom up: database, services, store, stick, speech, hall
// display, hub, then the watchers. Later parts receive references or raw pointers to earlier ones,
// so moving a step up can hand over a null pointer.
QCoro::Task<> WindowContext::runMainWindow() {
    // startSubWindow has set this to true when the start comes by way of the fallback. fetchHealth
    // would otherwise ask the master for what this window holds itself.
    m_isSubWindow = false;
    const QPointer<WindowContext> self(this);
    // False also covers a destroyed window, hence the check of self before the signal.
    if (!co_await openMasterDatabase()) {
        if (self)
            Q_EMIT startAbandoned();
        co_return;
    }
    m_services =
        m_options.masterServices ? m_options.masterServices(*this) : createDefaultMasterServices(*this);
    // Comes after the services because the store is given their report writer.
    m_store = std::make_unique<IncidentProvider>(m_database, m_services.report.get(), m_clock);
    createRadioStick();
    m_theme.loadTheme(m_database.getSetting());

    if (m_services.initializeSpeech) {
        // Speech that fails to initialise is logged, and the start goes on with the remaining
        // parts.
        try {
            co_await m_services.initializeSpeech();
            const QString line = S("[Main Master] CyberneticTtsOrchestrator erfolgreich initialisiert.");
            debugLine(line);
            m_logger.info(line);
        } catch (...) {
            const QString error = currentExceptionText();
            debugLine(S("[Main Master] Kritischer Fehler bei der TTS-Pipeline-Initialisierung: ") + error);
            m_logger.error(S("[Main Master] Kritischer Fehler bei der TTS-Pipeline-Initialisierung"), error);
        }
    }

    m_hallDisplay = std::make_unique<HallDisplay>(*m_store, m_database, m_clock, m_logger);
    // The hall plays what the speech pipeline synthesised for the latest alarm.
    if (auto* tts = dynamic_cast<CyberneticTtsOrchestrator*>(m_services.speech.get()))
        connect(tts, &CyberneticTtsOrchestrator::speechSynthesised, m_hallDisplay.get(),
                &HallDisplay::speechSynthesised);

    // Raw pointers without ownership: the objects stay with m_services and this window, and have
    // to outlive the hub.
    MasterHub::Outputs outputs;
    outputs.alarmSheet = m_services.alarmSheet.get();
    outputs.speech = m_services.speech.get();
    outputs.printers = m_services.printers.get();
    outputs.radioStick = m_radioStick.get();
    outputs.hallDisplay = m_hallDisplay.get();
    m_dayReport = std::make_unique<DayReportService>(m_options.documentsDir);
    outputs.dayReport = m_dayReport.get();
    m_chainCheck = makeChainCheck();
    outputs.checkAlarmChain = [check = m_chainCheck.get()](QJsonObject settings) {
        return check->answer(std::move(settings));
    };
    // Reads m_health when called, so the hub gets the present list and not the one from the start.
    outputs.health = [this] { return HealthItem::toList(m_health); };
    outputs.healthSign = [this](const QString& key, bool ok) { reportHealthSign(key, ok); };
    m_hub = std::make_unique<MasterHub>(m_port, *m_store, m_database, m_logger, m_clock, std::move(outputs));
    connect(m_hub.get(), &MasterHub::writeFailed, this, &WindowContext::writeFailed);
    m_hub->setupMasterIPCHandlers();
    // A pulled stick changes what every window shows of it: the snapshot says so.
    if (auto* cul = dynamic_cast<NanoCulService*>(m_radioStick.get()))
        connect(cul, &NanoCulService::lost, m_hub.get(),
                [hub = m_hub.get()] { startDetached(hub->broadcastState()); });
    m_plan =
        std::make_unique<ExercisePlanService>(m_clock, m_database, *m_hub, m_services.speech.get(), m_logger);
    m_plan->start();
    SpeechOutput* speech = m_services.speech.get();
    OverdueWatcher::Chime chime;
    // Without a speech output both callbacks stay empty; the watcher is built all the same if the
    // services ask for it.
    if (speech) {
        chime.play = [speech] { speech->chime(); };
        chime.announcementPlaying = [speech] { return speech->isPlaying(); };
    }
    if (m_services.watchOverdue) {
        m_overdue = std::make_unique<OverdueWatcher>(m_clock, *m_store, m_database, std::move(chime));
        m_overdue->start();
    }
    // Has to follow the hall display and the chain check, as it uses both.
    startHealthBoard();
    m_hallDisplay->stateChanged();
    // Emitted last, when the store, the hub and the health board all exist.
    Q_EMIT ready();
}

// Copies the pointers as they are at this moment. The services, the radio stick and the hall
// display therefore have to exist before the call; a later exchange of one of them would not reach
// the check.
std::unique_ptr<AlarmChainCheck> WindowContext::makeChainCheck() {
    AlarmChainCheck::Outputs outputs;
    outputs.sheet = m_services.alarmSheet.get();
    outputs.spooler = m_services.spooler.get();
    outputs.speech = m_services.speech.get();
    outputs.stick = m_radioStick.get();
    const WindowPort* port = &m_port;
    outputs.alarmMonitors = [port](QJsonObject card, std::chrono::milliseconds limit) {
        return probeAlarmMonitors(*port, std::move(card), limit);
    };
    HallDisplay* hall = m_hallDisplay.get();
    outputs.hallDisplays = [hall](QJsonObject card, std::chrono::milliseconds limit) {
        return hall->probe(std::move(card), limit);
    };
    return std::make_unique<AlarmChainCheck>(m_logger, m_clock, std::move(outputs),
                                             m_services.chainCheckLimits);
}

// Runs without suspending: log forwarding, arguments, store, first state, message handler. If the
// arguments cannot be read, the window turns into a main window instead.
void WindowContext::startSubWindow(const QString& argumentText) {
    m_isSubWindow = true;
    // A line is never sent to the window it came from: the master would log it
    // through this same sink again, for ever.
    if (!m_port.isMaster()) {
        // The sink holds its own copy of the port and so does not depend on this object.
        const WindowPort port = m_port;
        m_logger.setForwardSink([port](const QString& line) {
            startDetached(port.invoke(WindowFacility::kMasterId, WindowMethod::kLogMessage, line),
                          [](const QString&) {});
        });
    }

    std::optional<LeadingState> leading = leadingInitState(argumentText);
    QJsonParseError err{};
    // With a leading state only the small remainder goes through the JSON parser, otherwise the
    // whole text does.
    const QJsonDocument doc =
        QJsonDocument::fromJson((leading ? leading->otherArguments : argumentText).toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        // Text such as [1] is valid JSON and leaves NoError behind, so it needs a message of its
        // own.
        const QString error =
            err.error != QJsonParseError::NoError ? err.errorString() : S("kein JSON-Objekt");
        debugLine(S("[Main] Fehler beim Parsen der Sub-Fenster-Argumente: ") + error);
        // To the master this window was started by, if there is one.
        m_logger.error(S("[Main] Fehler beim Parsen der Sub-Fenster-Argumente"), error);
        // Cleared after the error has gone to the master and before the fallback starts, because
        // from then on the window keeps its own log.
        m_logger.setForwardSink({});
        startDetached(runMainWindowAsFallback(error));
        return;
    }
    m_windowArguments = doc.object();

    m_database.openForReading();
    // Built on the port, not on the database as in runMainWindow: the incidents of a sub-window
    // come from the master's messages.
    m_store = std::make_unique<IncidentProvider>(m_port, m_clock);
    createRadioStick();
    m_theme.loadTheme(m_database.getSetting());

    // The state is already in its final form here and is moved in. One that stood elsewhere in the
    // arguments, or that the quick reader refused, is still in m_windowArguments and takes the
    // branch below.
    if (leading) {
        m_store->applyRemoteSnapshot(std::move(leading->state));
    } else if (m_windowArguments.contains(WindowKey::kInitState)) {
        try {
            const QJsonValue init = m_windowArguments.value(WindowKey::kInitState);
            // The exception is caught just below. The window then opens without a first state and
            // can still be filled by a later push from the master.
            if (!init.isObject())
                throw std::runtime_error("init_state ist kein Objekt");
            m_store->updateRemoteData(init.toObject());
        } catch (...) {
            const QString error = currentExceptionText();
            debugLine(S("[SubWindow-Init] Fehler beim Parsen des init_state: ") + error);
            m_logger.error(S("[SubWindow-Init] Fehler beim Parsen des init_state"), error);
        }
    }

    // Set once the store exists, since state pushes are applied to it straight away.
    m_port.setMessageHandler([this](int, QString method, QJsonValue arg) -> QCoro::Task<QJsonValue> {
        co_return handleSubWindowMessage(method, arg);
    });
    Q_EMIT ready();
}

// Answers the master's calls. The result tells whether a message was taken: false stands for an
// unknown method or a state that could not be applied. Only the question for the window type is
// answered with text.
QJsonValue WindowContext::handleSubWindowMessage(const QString& method, const QJsonValue& argument) {
    if (method == WindowMethod::kGetWindowType)
        return windowType();
    if (method == WindowMethod::kSyncDbState)
        return applyStatePush(argument);
    if (method == WindowMethod::kSyncDbChanges)
        return applyStateChange(argument);
    if (method == WindowMethod::kWriteFailed) {
        Q_EMIT writeFailed(argument.toString());
        return true;
    }
    if (method == WindowMethod::kPlanNotice) {
        // A missing or wrongly typed argument gives an empty text and no exception, as Qt's JSON
        // conversions fall back to empty values.
        Q_EMIT planNotice(argument.toObject().value(WindowKey::kText).toString());
        return true;
    }
    if (method == WindowMethod::kSheetNotPrinted) {
        Q_EMIT sheetNotPrinted(argument.toObject().value(WindowKey::kText).toString());
        return true;
    }
    if (method == WindowMethod::kHealthChanged) {
        setHealth(HealthItem::fromList(argument.toArray()));
        return true;
    }
    return false;
}

void WindowContext::setHealth(QList<HealthItem> items) {
    // An equal list emits nothing, so repeated reports do not make the listeners redraw.
    if (items == m_health)
        return;
    m_health = std::move(items);
    Q_EMIT healthChanged();
}

// Lets a sub-window ask for the present list instead of waiting for the next kHealthChanged. The
// master returns at once, as its list comes from its own board.
QCoro::Task<> WindowContext::fetchHealth() {
    if (!m_isSubWindow)
        co_return;
    QPointer<WindowContext> self(this);
    const WindowPort port = m_port;
    try {
        const QJsonValue answer = co_await port.invoke(WindowFacility::kMasterId, WindowMethod::kGetHealth);
        if (self)
            setHealth(HealthItem::fromList(answer.toArray()));
    } catch (...) {
    }
}

// The window with the health board passes the sign to it directly; others send it to the master,
// thinned out per key.
void WindowContext::reportHealthSign(const QString& key, bool ok) {
    if (m_healthBoard) {
        m_healthBoard->webSign(key, ok);
        return;
    }
    // Told again on a change, else at most twice a minute: tiles come by the dozen.
    const QDateTime now = m_clock.now();
    const auto last = m_reportedSigns.constFind(key);
    // After an ok at 12:00:00, another ok at 12:00:20 is 20000 ms later and is dropped, while one
    // at 12:00:30 is sent. A change to not ok goes out at once, whatever the time.
    if (last != m_reportedSigns.cend() && last->first == ok && last->second.msecsTo(now) < 30000)
        return;
    // Noted on sending, without waiting for the answer, so that further signs arriving meanwhile
    // are held back too.
    m_reportedSigns.insert(key, {ok, now});
    startDetached(m_port.invoke(WindowFacility::kMasterId, WindowMethod::kReportHealthSign,
                                jsonObject(WindowKey::kKey, key, WindowKey::kSuccess, ok)),
                  [](const QString&) {});
}

void WindowContext::notePrinted() {
    if (m_healthBoard)
        m_healthBoard->printed();
}

// Connects the board in both directions: speech, stick, hall, failed prints and finished chain
// checks feed it, and its changes go out to the hall display, the sub-windows and this window.
void WindowContext::startHealthBoard() {
    HealthBoard::Sources sources;
    sources.speech = m_services.speech.get();
    sources.stick = m_radioStick.get();
    sources.hall = m_hallDisplay.get();
    // Asks the store at each call, so changed settings count without building the board anew.
    sources.settings = [this] { return m_store->getSettings(); };
    m_healthBoard = std::make_unique<HealthBoard>(m_clock, std::move(sources));
    connect(this, &WindowContext::sheetNotPrinted, m_healthBoard.get(), &HealthBoard::notPrinted);
    m_chainCheck->setFinished(
        [board = m_healthBoard.get()](const QList<ChainCheckRow>& rows) { board->checked(rows); });
    connect(m_healthBoard.get(), &HealthBoard::changed, this, [this] {
        const QList<HealthItem> items = m_healthBoard->items();
        // Converted once, and the same list goes to the hall display and to each sub-window.
        const QJsonArray list = HealthItem::toList(items);
        m_hallDisplay->setHealth(list);
        for (int id : m_port.facility().subWindowIds())
            startDetached(m_port.invoke(id, WindowMethod::kHealthChanged, list), [](const QString&) {});
        setHealth(items);
    });
    // Started after the connections are made, so a change found right at the start is not lost.
    m_healthBoard->start();
}

// Reports a failed print in three ways: to the log, by this window's own signal, which the health
// board listens to as well, and to the sub-windows, which emit the same signal in
// handleSubWindowMessage.
void WindowContext::tellSheetNotPrinted(const QString& message) {
    m_logger.error(S("[ALARM PRINT] ") + message);
    Q_EMIT sheetNotPrinted(message);
    for (int id : m_port.facility().subWindowIds())
        startDetached(
            m_port.invoke(id, WindowMethod::kSheetNotPrinted, jsonObject(WindowKey::kText, message)),
            [](const QString&) {});
}

bool WindowContext::applyStateChange(const QJsonValue& argument) {
    // Not applied: the master follows with the full state.
    return argument.isString() && m_store->updateRemoteDataFromChange(argument.toString());
}

bool WindowContext::applyStatePush(const QJsonValue& argument) {
    // While a form is isolated the push is dropped: not even read, as a large
    // archive's snapshot takes a while to parse.
    if (argument.isString() && m_store->formIsolation())
        return true;
    try {
        if (!argument.isString())
            throw std::runtime_error("Argument ist kein Text");
        const QString text = argument.toString();
        // The direct reader comes first. If it refuses the text, the same text is read again as an
        // ordinary JSON document, which is slower but accepts other forms.
        if (m_store->updateRemoteDataFromText(text))
            return true;
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
        if (err.error != QJsonParseError::NoError)
            throw std::runtime_error(err.errorString().toStdString());
        // Valid JSON that is not an object is refused without a log line, unlike text that does
        // not parse.
        if (!doc.isObject())
            return false;
        m_store->updateRemoteData(doc.object());
        return true;
    } catch (...) {
        const QString error = currentExceptionText();
        debugLine(S("[IPC-SubWindow] Live-Sync Fehler: ") + error);
        m_logger.error(S("[IPC-SubWindow] Live-Sync Fehler"), error);
        return false;
    }
}

} // namespace talvorn
