// SPDX-License-Identifier: GPL-3.0-or-later
// A dispatch sheet that no print command took is shown to the operator: a red
// message in the main window and in the incident overview.
#include "core/async/detached.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/outputs/alarm_sheet/alarm_print_service.h"
#include "core/outputs/print/cups_print_backend.h"
#include "core/state/incident_provider.h"
#include "support/record_builders.h"
#include "support/run_task.h"
#include "support/source_assets.h"
#include "support/ui_harness.h"
#include "ui/app/app_window.h"
#include "ui/theme/palette.h"
#include "ui/widgets/snack_bar.h"

#include <QSignalSpy>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Neither print program exists: both attempts fail at once.
MasterServices failingPrint(WindowContext& context) {
    MasterServices services;
    auto sheet = std::make_unique<AlarmPrintService>(
        context.logger(), context.clock(), context.documentsDir(),
        std::make_shared<CupsPrintBackend>(QStringLiteral("talvorn-no-such-lp"),
                                           QStringLiteral("talvorn-no-such-lpr")),
        AlarmPrintService::RadioChannelSource(), QString(), sourceFontDir());
    // The service keeps this callback and calls it whenever a print fails, so the context must
    // stay alive for as long as the service can print.
    WindowContext* ctx = &context;
    sheet->setPrintFailureNotice([ctx](const QString& message) { ctx->tellSheetNotPrinted(message); });
    services.alarmSheet = std::move(sheet);
    return services;
}

QString snackText(const QWidget* w) {
    SnackBar* bar = SnackBar::current(w);
    // Zero-width spaces (U+200B) in the bar's text are taken out so that it can be compared with a
    // plain literal. With no bar up the result is an empty string, which lets waitUntil poll this
    // before the message appears.
    return bar ? bar->text().remove(QChar(0x200B)) : QString();
}

bool isRed(const QWidget* w) {
    SnackBar* bar = SnackBar::current(w);
    // The colour is looked for as its hex name inside the style sheet, in either letter case, so
    // the bar must carry its colour there for this to hold.
    return bar && bar->styleSheet().contains(Palette::errorRed.name(), Qt::CaseInsensitive);
}

} // namespace

class SheetNotPrintedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shownInTheMasterAndTheOverview() {
        // The printer name set here, PDF, comes back in the expected message below.
        UiHarness h({{"fax_mode", "true"}, {"printer_names", "PDF"}}, failingPrint);
        const Unit unit = makeUnit(QStringLiteral("HLF 1"));
        runTask(h.masterStore().saveUnit(unit));
        Incident incident = makeIncident(QStringLiteral("2027-001"), QStringLiteral("B2"));
        // The unit was stored free; only the copy inside the incident carries the assignment.
        incident.assignedUnits = {unit.copyWith({.assignedIncidentId = incident.id})};
        runTask(h.masterStore().saveIncident(incident));
        AppWindow* overview = h.openSubWindow(QString(WindowType::kIncidentOverview));
        QVERIFY(overview);
        // Spying starts before the activation, otherwise a signal sent early would go uncounted.
        QSignalSpy counted(&overview->context(), &WindowContext::sheetNotPrinted);

        // The overview asks the master by window id, as a user's click there would. Nobody awaits
        // the call; its outcome is read from the two snack bars.
        startDetached(h.facility().invoke(overview->windowId(), WindowFacility::kMasterId,
                                          WindowMethod::kActivateIncident,
                                          jsonObject(WindowKey::kIncidentId, incident.id)));
        const QString expected =
            QStringLiteral("Alarmdepesche nicht gedruckt: Drucker PDF – Druckprogramm nicht startbar");
        // The long limit covers the whole chain: activation, the sheet and both failing print
        // attempts.
        QVERIFY(waitUntil([&] { return snackText(overview) == expected; }, 15000));
        QVERIFY(isRed(overview));
        QVERIFY(waitUntil([&] { return snackText(&h.master()) == expected; }));
        QVERIFY(isRed(&h.master()));
        // Counted once both messages stand: a notice relayed twice to the overview would give 2.
        QCOMPARE(counted.size(), 1);
    }
};

QTEST_MAIN(SheetNotPrintedTest)
#include "tst_sheet_not_printed.moc"
