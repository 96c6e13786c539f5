// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1StringView>

// The names that cross the window channel: methods, the keys of their
// arguments and answers, window types and the keys of the state snapshot.
// Sender and receiver both spell a name through this header, so a misspelt
// name fails to compile instead of going unanswered.
namespace talvorn {

namespace WindowMethod {
// Handled by the master hub.
inline constexpr QLatin1StringView kGetState{"getState"};
inline constexpr QLatin1StringView kCreateWindow{"create_window"};
inline constexpr QLatin1StringView kSetFocusedIncident{"set_focused_incident"};
inline constexpr QLatin1StringView kAddLogEntry{"add_log_entry"};
inline constexpr QLatin1StringView kUpdateUnitStatus{"update_unit_status"};
inline constexpr QLatin1StringView kOpenBrowserUrl{"open_browser_url"};
inline constexpr QLatin1StringView kUnassignUnit{"unassign_unit"};
inline constexpr QLatin1StringView kCloseIncident{"close_incident"};
inline constexpr QLatin1StringView kCloseActiveIncident{"ipc_close_active_incident"};
inline constexpr QLatin1StringView kReopenIncident{"ipc_reopen_incident"};
inline constexpr QLatin1StringView kAssignUnits{"ipc_assign_units"};
inline constexpr QLatin1StringView kActivateIncident{"ipc_activate_incident"};
inline constexpr QLatin1StringView kSaveIncident{"ipc_save_incident"};
inline constexpr QLatin1StringView kDeleteIncident{"ipc_delete_incident"};
inline constexpr QLatin1StringView kReactivateIncident{"ipc_reactivate_incident_draft"};
inline constexpr QLatin1StringView kTriggerAlarmAudio{"trigger_alarm_audio"};
inline constexpr QLatin1StringView kCulConnect{"cul_connect"};
inline constexpr QLatin1StringView kCulDisconnect{"cul_disconnect"};
// The printers (kName, kIsDefault each), or {kError} when no printing system answers.
inline constexpr QLatin1StringView kGetPrinters{"get_printers"};
inline constexpr QLatin1StringView kSaveSetting{"ipc_save_setting"};
inline constexpr QLatin1StringView kReprintAlarmFax{"ipc_reprint_alarm_fax"};
inline constexpr QLatin1StringView kSaveUnit{"ipc_save_unit"};
inline constexpr QLatin1StringView kDeleteUnit{"ipc_delete_unit"};
inline constexpr QLatin1StringView kSaveRadioChannel{"ipc_save_radio_channel"};
inline constexpr QLatin1StringView kDeleteRadioChannel{"ipc_delete_radio_channel"};
inline constexpr QLatin1StringView kSaveAlarmLoop{"ipc_save_alarm_loop"};
inline constexpr QLatin1StringView kDeleteAlarmLoop{"ipc_delete_alarm_loop"};
inline constexpr QLatin1StringView kLogMessage{"ipc_log_message"};
// The hall display, for the settings window: its state, and a new key.
inline constexpr QLatin1StringView kHallDisplayStatus{"hall_display_status"};
inline constexpr QLatin1StringView kRenewHallDisplayKey{"hall_display_renew_key"};
// The settings window's self-tests: a spoken test sentence, a test sheet.
inline constexpr QLatin1StringView kTestAnnouncement{"test_announcement"};
inline constexpr QLatin1StringView kPrintTestSheet{"print_test_sheet"};
// "Alarmkette prüfen": a probe alarm through every output; answers kRows (the
// results, each kSubject, kOutcome, kText, kAt), or kError (German) when a
// check is already running.
inline constexpr QLatin1StringView kCheckAlarmChain{"check_alarm_chain"};
// The health strip: the master's items (a list, each kKey, kName, kLevel,
// kText and kLastGood in milliseconds since the epoch when there was one).
inline constexpr QLatin1StringView kGetHealth{"get_health"};
// A window's map tiles or weather answered (kKey "map" or "weather", kSuccess).
inline constexpr QLatin1StringView kReportHealthSign{"report_health_sign"};
// Hear an announcement before it goes out, at the operator's PC only: the
// launch's announcement of an incident (kIncidentId), or a text (kText) with
// an edited pronunciation list (kRows, as stored). Answers kAccepted and,
// when refused, kError (German).
inline constexpr QLatin1StringView kAuditionAnnouncement{"audition_announcement"};
// The day report of a date (kDate): made, or its PDF opened.
inline constexpr QLatin1StringView kMakeDayReport{"make_day_report"};
inline constexpr QLatin1StringView kOpenDayReport{"open_day_report"};
// The database: a copy to a file the user chose, and a copy played back (kPath).
inline constexpr QLatin1StringView kCreateBackup{"ipc_create_backup"};
inline constexpr QLatin1StringView kRestoreBackup{"ipc_restore_backup"};
// The exercise plan: an incident's planned minute (kPlannedAt; null takes it
// out of the plan). Holding the plan is the setting "exercise_plan_paused".
inline constexpr QLatin1StringView kPlanAlarm{"ipc_plan_alarm"};
// A training day as a file: the day written to kPath under kName; a file
// (kPath) read and checked, answered as kDay (its file form); a day (kDay)
// read into the store by kMode ("add" / "replace") with its plan placed on
// kStart. Each answers kSuccess and kError (German), the import the backup
// made before a replacement (kPath).
inline constexpr QLatin1StringView kExportExerciseDay{"ipc_export_exercise_day"};
inline constexpr QLatin1StringView kReadExerciseDay{"ipc_read_exercise_day"};
inline constexpr QLatin1StringView kImportExerciseDay{"ipc_import_exercise_day"};

// Handled by sub-windows.
inline constexpr QLatin1StringView kGetWindowType{"get_window_type"};
inline constexpr QLatin1StringView kSyncDbState{"sync_db_state"};
// What changed since the snapshot revision the window holds, as text; the
// window answers false when it holds another revision, and is sent the full state.
inline constexpr QLatin1StringView kSyncDbChanges{"sync_db_changes"};
// A change the window asked for did not reach the database; the argument is the German message.
inline constexpr QLatin1StringView kWriteFailed{"ipc_write_failed"};
// "In 1 Minute: ..." of the exercise plan (kText), for the windows that show the plan.
inline constexpr QLatin1StringView kPlanNotice{"exercise_plan_notice"};
// A dispatch sheet a printer did not take (kText: the German sentence).
inline constexpr QLatin1StringView kSheetNotPrinted{"sheet_not_printed"};
// The probe card of "Alarmkette prüfen" (its map as the argument), for alarm
// monitors: answered true once the window painted it.
inline constexpr QLatin1StringView kShowProbeCard{"show_probe_card"};
// The master's health items (as "get_health" answers), sent when they change.
inline constexpr QLatin1StringView kHealthChanged{"health_changed"};
// Sent by the radio-stick service; no window acts on it.
inline constexpr QLatin1StringView kSyncCulState{"sync_cul_state"};
} // namespace WindowMethod

// Keys of message arguments and answers, and of the window argument map.
namespace WindowKey {
inline constexpr QLatin1StringView kIncidentId{"incidentId"};
inline constexpr QLatin1StringView kRemoteIncidentId{"remoteIncidentId"};
inline constexpr QLatin1StringView kUnitId{"unitId"};
inline constexpr QLatin1StringView kUnitIds{"unitIds"};
inline constexpr QLatin1StringView kStatusIndex{"statusIndex"};
inline constexpr QLatin1StringView kMessage{"message"};
inline constexpr QLatin1StringView kUrl{"url"};
inline constexpr QLatin1StringView kKey{"key"};
inline constexpr QLatin1StringView kValue{"value"};
inline constexpr QLatin1StringView kText{"text"};
inline constexpr QLatin1StringView kPort{"port"};
inline constexpr QLatin1StringView kTargetBaud{"targetBaud"};
inline constexpr QLatin1StringView kDate{"date"};
inline constexpr QLatin1StringView kPlannedAt{"plannedAt"};
inline constexpr QLatin1StringView kPath{"path"};
inline constexpr QLatin1StringView kDay{"day"};
inline constexpr QLatin1StringView kMode{"mode"};
inline constexpr QLatin1StringView kStart{"start"};
// Answers.
inline constexpr QLatin1StringView kSuccess{"success"};
inline constexpr QLatin1StringView kState{"state"};
inline constexpr QLatin1StringView kName{"name"};
inline constexpr QLatin1StringView kIsDefault{"isDefault"};
// "make_day_report": the files written.
inline constexpr QLatin1StringView kPdf{"pdf"};
inline constexpr QLatin1StringView kCsv{"csv"};
// "ipc_restore_backup": where the replaced database was kept (kPath), or why nothing was replaced (kError).
// "print_test_sheet": printers named in the settings, and how many took the job.
inline constexpr QLatin1StringView kSelected{"selected"};
inline constexpr QLatin1StringView kAccepted{"accepted"};
// "audition_announcement": the rows of a pronunciation list.
inline constexpr QLatin1StringView kRows{"rows"};
// "hall_display_status" (with kPort): the server's state and, per connected
// display, its address and times (milliseconds since the epoch).
inline constexpr QLatin1StringView kEnabled{"enabled"};
inline constexpr QLatin1StringView kListening{"listening"};
inline constexpr QLatin1StringView kError{"error"};
inline constexpr QLatin1StringView kLink{"link"};
inline constexpr QLatin1StringView kDisplays{"displays"};
inline constexpr QLatin1StringView kAddress{"address"};
inline constexpr QLatin1StringView kConnectedAt{"connectedAt"};
inline constexpr QLatin1StringView kLastAnswer{"lastAnswer"};
// "check_alarm_chain": one result row, and its outcome.
inline constexpr QLatin1StringView kSubject{"subject"};
inline constexpr QLatin1StringView kOutcome{"outcome"};
inline constexpr QLatin1StringView kAt{"at"};
inline constexpr QLatin1StringView kPassed{"passed"};
inline constexpr QLatin1StringView kFailed{"failed"};
inline constexpr QLatin1StringView kSkipped{"skipped"};
inline constexpr QLatin1StringView kStep{"step"};
// A health item: its level (kPassed, kDoubtful, kFailed, kSkipped for off).
inline constexpr QLatin1StringView kLevel{"level"};
inline constexpr QLatin1StringView kDoubtful{"doubtful"};
inline constexpr QLatin1StringView kLastGood{"lastGood"};
// "sync_cul_state".
inline constexpr QLatin1StringView kConnected{"connected"};
inline constexpr QLatin1StringView kFirmware{"firmware"};
inline constexpr QLatin1StringView kBaud{"baud"};
// The window argument map a new window starts with.
inline constexpr QLatin1StringView kType{"type"};
// In a "create_window" request, true asks the hub for its own current state.
inline constexpr QLatin1StringView kInitState{"init_state"};
inline constexpr QLatin1StringView kData{"data"};
// A dashboard window opened at one of its pages (a DashboardPage value).
inline constexpr QLatin1StringView kStartPage{"start_page"};
} // namespace WindowKey

namespace DashboardPage {
inline constexpr QLatin1StringView kUnits{"units"};
inline constexpr QLatin1StringView kRadioChannels{"radio_channels"};
inline constexpr QLatin1StringView kCreateIncident{"create_incident"};
// The dashboard with the file dialog of "Übungstag einspielen" open.
inline constexpr QLatin1StringView kImportExerciseDay{"import_exercise_day"};
} // namespace DashboardPage

namespace WindowType {
inline constexpr QLatin1StringView kDashboard{"dashboard"};
inline constexpr QLatin1StringView kIncidentWorkspace{"incident_workspace"};
inline constexpr QLatin1StringView kAlarmMonitor{"alarm_monitor"};
inline constexpr QLatin1StringView kIncidentOverview{"incident_overview"};
inline constexpr QLatin1StringView kSettings{"settings"};
inline constexpr QLatin1StringView kTacticMonitor{"tactic_monitor"};
inline constexpr QLatin1StringView kCreateIncident{"create_incident"};
} // namespace WindowType

// The state snapshot ("getState", "sync_db_state", "init_state").
namespace SnapshotKey {
inline constexpr QLatin1StringView kFocusedIncidentId{"focused_incident_id"};
inline constexpr QLatin1StringView kIncidents{"incidents"};
inline constexpr QLatin1StringView kUnits{"units"};
inline constexpr QLatin1StringView kRadioChannels{"radio_channels"};
inline constexpr QLatin1StringView kAlarmLoops{"alarm_loops"};
inline constexpr QLatin1StringView kSettings{"settings"};
// The planned alarms (PlannedAlarm maps) in time order; after the settings.
inline constexpr QLatin1StringView kExercisePlan{"exercise_plan"};
// The master's count of states pushed; last key of a pushed snapshot.
inline constexpr QLatin1StringView kRevision{"revision"};
// The change form ("sync_db_changes"): the revision it applies to, and per
// list the new order of ids (null: unchanged) and the changed records.
inline constexpr QLatin1StringView kBase{"base"};
inline constexpr QLatin1StringView kOrder{"order"};
inline constexpr QLatin1StringView kChanged{"changed"};
} // namespace SnapshotKey

} // namespace talvorn
