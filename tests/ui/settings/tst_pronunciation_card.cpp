// SPDX-License-Identifier: GPL-3.0-or-later
// The pronunciation card: the shipped list, edits stored as one value, rows
// added and removed, and "Vorhören" through the master's speech output.
#include "core/app/window_context.h"
#include "core/outputs/tts/pronunciation_list.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "support/recording_services.h"
#include "support/settings_window.h"
#include "ui/settings/pronunciation_card.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/snack_bar.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

PronunciationList stored(UiHarness& h) {
    return PronunciationList::fromStored(
        SettingsCatalogue::storedText(h.masterStore().getSettings(), SettingsCatalogue::kPronunciationList));
}

void type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->setText(text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

class PronunciationCardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_speech = nullptr; }

    void editsAreStoredAsOneList() {
        UiHarness h;
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<PronunciationCard>(view, QStringLiteral("pronunciation"));
        QVERIFY(card);
        view->window()->activateWindow();
        QCOMPARE(card->shownList(), PronunciationList::defaults());
        QVERIFY(!h.masterStore().getSettings().contains(SettingsCatalogue::kPronunciationList));

        // Enter in a field stores the list.
        type(card->rowWidgets().at(1).spoken, S("Hilfeleistungslöschfahrzeug"));
        QVERIFY(waitUntil([&] { return stored(h).rows().at(1).spoken == S("Hilfeleistungslöschfahrzeug"); }));

        // A new row waits for its written side; then it is stored.
        card->addButton()->click();
        const auto added = card->rowWidgets().last();
        QVERIFY(added.written->hasFocus());
        QVERIFY(settleWithMaster(card));
        QCOMPARE(stored(h).rows().size(), PronunciationList::defaults().rows().size());
        type(added.written, S("B3"));
        type(added.spoken, S("B drei"));
        QVERIFY(waitUntil([&] {
            return stored(h).rows().last() == PronunciationList::Row{S("B3"), S("B drei")};
        }));
        QCOMPARE(added.written->accessibleName(), S("Geschrieben, Zeile %1").arg(card->rowWidgets().size()));

        // Removing the first row stores the rest.
        card->rowWidgets().first().remove->click();
        QVERIFY(waitUntil([&] { return stored(h).rows().first().written == S("HLF"); }));
        QCOMPARE(card->rowWidgets().first().written->text(), S("HLF"));
    }

    void listenSpeaksTheRowAsShown() {
        UiHarness h({}, [this](WindowContext&) {
            MasterServices services;
            auto speech = std::make_unique<RecordingSpeech>();
            m_speech = speech.get();
            services.speech = std::move(speech);
            return services;
        });
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<PronunciationCard>(view, QStringLiteral("pronunciation"));
        QVERIFY(card && m_speech);
        view->window()->activateWindow();

        // The pattern row is heard with sample values, through the list as shown.
        card->rowWidgets().first().listen->click();
        QVERIFY(waitUntil([&] { return m_speech->auditions.size() == 1; }));
        QCOMPARE(m_speech->auditions.first(), S("Musterstadt 1 44 1"));
        QVERIFY(m_speech->texts.isEmpty());

        // An edit not yet stored is heard as it stands.
        card->rowWidgets().at(1).spoken->setText(S("Hilfeleistungslöschfahrzeug"));
        card->rowWidgets().at(1).listen->click();
        QVERIFY(waitUntil([&] { return m_speech->auditions.size() == 2; }));
        QCOMPARE(m_speech->auditions.last(), S("Hilfeleistungslöschfahrzeug"));
        QVERIFY(waitUntil([&] {
            return SnackBar::current(card) &&
                   // The bar may break long words with zero-width spaces.
                   SnackBar::current(card)->text().remove(QChar(0x200B)) ==
                       S("Vorhören: „HLF“ wird gesprochen als „Hilfeleistungslöschfahrzeug“.");
        }));

        // Refused while an alarm is heard, with the master's reason.
        m_speech->playing = [] { return true; };
        card->rowWidgets().at(1).listen->click();

        QVERIFY(waitUntil([&] {
            return SnackBar::current(card) && SnackBar::current(card)->text().startsWith(S("Während"));
        }));
        QCOMPARE(m_speech->auditions.size(), 2);
    }

private:
    RecordingSpeech* m_speech = nullptr;
};

QTEST_MAIN(PronunciationCardTest)
#include "tst_pronunciation_card.moc"
