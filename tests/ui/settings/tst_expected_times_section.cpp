// SPDX-License-Identifier: GPL-3.0-or-later
// "Erwartete Zeiten" on the alarm card: shown from the settings, stored as
// whole minutes, 0 shown as "aus" and read as not watched.
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "support/run_task.h"
#include "support/settings_window.h"
#include "ui/settings/alarm_settings_card.h"
#include "ui/settings/expected_times_section.h"

#include <QSpinBox>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

// Edits the three minute fields in an open settings window and reads the outcome from the master's
// store, then changes a setting in the store and waits for the field to show it, so that both
// directions between section and store are covered.
class ExpectedTimesSectionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsDefaultsAndStoresMinutes() {
        UiHarness h;
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<AlarmSettingsCard>(view, "alarm");
        QVERIFY(card);
        auto* section = card->findChild<ExpectedTimesSection*>();
        QVERIFY(section);
        QCOMPARE(section->status3Minutes()->value(), 2);
        QCOMPARE(section->status4Minutes()->value(), 10);
        QCOMPARE(section->radioContactMinutes()->text(), QStringLiteral("aus"));
        for (QSpinBox* box :
             {section->status3Minutes(), section->status4Minutes(), section->radioContactMinutes()})
            QVERIFY(!box->accessibleName().isEmpty());

        section->status3Minutes()->setValue(3);
        // The edge case among the three: 0 has to come back as std::nullopt, not as a limit of
        // zero minutes, while 3 and 15 come back as plain numbers.
        section->status4Minutes()->setValue(0);
        section->radioContactMinutes()->setValue(15);
        // The values need not have reached the store when setValue() returns, hence the polling.
        // Comparing the whole struct makes the wait end only once all three edits are in.
        QVERIFY(waitUntil([&] {
            return SettingsCatalogue::expectedTimes(h.masterStore().getSettings()) ==
                   ExpectedTimes{
                       .status3AfterAlarm = 3, .status4AfterStatus3 = std::nullopt, .radioContact = 15};
        }));
        QCOMPARE(section->status4Minutes()->text(), QStringLiteral("aus"));

        // Changed elsewhere: the section follows.
        runTask(h.masterStore().saveSetting(SettingsCatalogue::kExpectedRadioContactMinutes,
                                            QStringLiteral("0")));
        QVERIFY(waitUntil([&] { return section->radioContactMinutes()->value() == 0; }));
    }
};

QTEST_MAIN(ExpectedTimesSectionTest)
#include "tst_expected_times_section.moc"
