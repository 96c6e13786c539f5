// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/window_context.h"
#include "core/outputs/alarm_sheet/alarm_print_service.h"
#include "core/outputs/print/platform_printing.h"
#include "core/outputs/report/incident_report_service.h"
#include "core/outputs/tts/cybernetic_tts_orchestrator.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"

namespace talvorn {

// Builds the speech, alarm sheet, report and printing services and returns them together in one
// MasterServices. The callbacks that read the store or pass on notices keep a pointer to the
// context, so it must outlive the services.
MasterServices createDefaultMasterServices(WindowContext& context) {
    MasterServices services;
    auto speech = std::make_unique<CyberneticTtsOrchestrator>(context.logger());
    // Taken before the move below empties speech; the object itself stays at the same address. The
    // pointer in initializeSpeech is valid only while that object lives.
    CyberneticTtsOrchestrator* orchestrator = speech.get();
    services.initializeSpeech = [orchestrator] { return orchestrator->initialize(); };
    services.speech = std::move(speech);

    // The documents name the radio channel, the announcement takes the stored
    // pronunciation list; the store exists by the time they run.
    WindowContext* ctx = &context;
    // Reads the stored text when called, not during this setup, when the store may not exist yet.
    orchestrator->setPronunciationSource([ctx] {
        return PronunciationList::fromStored(
            SettingsCatalogue::storedText(ctx->store().getSettings(), SettingsCatalogue::kPronunciationList));
    });
    // Also a deferred read, used by both the alarm sheet and the report.
    auto channels = [ctx] { return ctx->store().radioChannels(); };
    auto notice = [ctx](const QString& message) { Q_EMIT ctx->failureNotice(message); };
    auto sheet = std::make_unique<AlarmPrintService>(
        context.logger(), context.clock(), context.documentsDir(), std::shared_ptr<PrintBackend>(), channels);
    sheet->setFailureNotice(notice);
    sheet->setPrintFailureNotice([ctx](const QString& message) { ctx->tellSheetNotPrinted(message); });
    sheet->setPrintedNotice([ctx] { ctx->notePrinted(); });
    services.alarmSheet = std::move(sheet);
    auto report = std::make_unique<IncidentReportService>(context.clock(), context.documentsDir(), channels);
    report->setFailureNotice(notice);
    services.report = std::move(report);
    services.printers = makePlatformPrinterDirectory(context.logger());
    services.watchOverdue = true;
    services.spooler = makePlatformSpoolerJobs();
    return services;
}

} // namespace talvorn
