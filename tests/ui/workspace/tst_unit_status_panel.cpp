// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/manual_clock.h"
#include "support/record_builders.h"
#include "ui/theme/app_themes.h"
#include "ui/widgets/chip.h"
#include "ui/widgets/fit_label.h"
#include "ui/workspace/unit_status_panel.h"

#include <QtTest>

using namespace talvorn;
using namespace talvorn::test;

// The panel keeps its width whatever the window's size, so a call sign must be
// read whole beside the widest status chip.
class TestUnitStatusPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void callsignWholeBesideEveryStatus() {
        QList<Unit> units;
        for (FmsStatus status : kAllFmsStatuses)
            units << makeUnit(QStringLiteral("Florian Velmsdorf-Nord 1/44-1"), QStringLiteral("HLF 20"),
                              QStringLiteral("i1"), status);
        ManualClock clock;
        UnitStatusPanel panel(clock);
        AppThemes::apply(&panel, AppThemes::darkTheme());
        panel.resize(UnitStatusPanel::kWidth, 700);
        panel.setUnits(units);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.rows().size(), int(kAllFmsStatuses.size()));
        for (UnitStatusRow* row : panel.rows()) {
            const FitLabel* callsign = row->findChild<FitLabel*>();
            QVERIFY(callsign);
            const FitLabel::Fit fit = callsign->currentFit();
            QVERIFY2(!fit.elided,
                     qPrintable(row->chip()->text() + QStringLiteral(": ") + fit.lines.join('|')));
            // Other platforms hint the same font wider (Windows by several pixels
            // on a short line): the call sign keeps a tenth of its room spare.
            const int width = callsign->contentsRect().width();
            QVERIFY2(!callsign->fitFor(width - width / 10).elided, qPrintable(row->chip()->text()));
        }
    }
};

QTEST_MAIN(TestUnitStatusPanel)
#include "tst_unit_status_panel.moc"
