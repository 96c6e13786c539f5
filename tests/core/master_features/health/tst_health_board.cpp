// SPDX-License-Identifier: GPL-3.0-or-later
// The health strip's items from what the master's outputs say: a good sign
// and its time, a failure until the next good sign, and outputs switched off.
#include "core/master_features/health/health_board.h"
#include "core/outputs/tts/speech_output.h"
#include "support/manual_clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace talvorn;
using Level = HealthItem::Level;

namespace {

// A sound device whose count the test moves.
class CountingSpeech : public SpeechOutput {
public:
    QCoro::Task<> speak(QString) override { co_return; }
    QCoro::Task<> audition(QString, std::optional<PronunciationList>) override { co_return; }
    // No value stands for a device that is not open, which the board has to tell apart from an
    // open one that has played nothing.
    std::optional<quint64> playedSamples() override {
        return open ? std::optional<quint64>(count) : std::nullopt;
    }
    bool open = true;
    quint64 count = 0;
};

// An unknown key gives a default item and no error of its own, so a mistyped key shows only in the
// fields compared.
HealthItem itemOf(const HealthBoard& board, const QString& key) {
    for (const HealthItem& i : board.items())
        if (i.key == key)
            return i;
    return {};
}

// Printing that is switched on and has a printer. The switch is the text "true", not a JSON
// boolean.
const QJsonObject kPrinting{{QStringLiteral("fax_mode"), QStringLiteral("true")},
                            {QStringLiteral("printer_names"), QStringLiteral("PDF")}};

} // namespace

class TestHealthBoard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printersFollowTheirSettingsAndTheirLastPrint() {
        test::ManualClock clock(QDateTime(QDate(2027, 1, 3), QTime(10, 0)));
        QJsonObject settings;
        // The settings are captured by reference: a later assignment reaches the board when it
        // asks again in refresh(). The three null pointers leave out the outputs this test does
        // not need.
        HealthBoard board(clock, {nullptr, nullptr, nullptr, [&] { return settings; }});
        board.start();
        QCOMPARE(itemOf(board, "printers").level, Level::Off);

        // Switched on but without a printer is a failure, while switched off, as above, is merely
        // Off.
        settings = {{QStringLiteral("fax_mode"), QStringLiteral("true")}};
        board.refresh();
        QCOMPARE(itemOf(board, "printers").level, Level::Failed);
        QCOMPARE(itemOf(board, "printers").text, QStringLiteral("kein Drucker gewählt"));

        settings = kPrinting;
        board.refresh();
        // A chosen printer proves nothing before its first sheet.
        QCOMPARE(itemOf(board, "printers").level, Level::Doubtful);

        // Moves the print to 10:01, so that its time differs from the start of the board.
        clock.advance(std::chrono::minutes(1));
        board.printed();
        QCOMPARE(itemOf(board, "printers").level, Level::Good);
        QCOMPARE(itemOf(board, "printers").lastGood, QDateTime(QDate(2027, 1, 3), QTime(10, 1)));

        // The sheet-not-printed hook: red with its sentence until a printer takes a sheet again.
        QSignalSpy changed(&board, &HealthBoard::changed);
        board.notPrinted(QStringLiteral("Alarmdepesche nicht gedruckt: Drucker PDF – Zeitüberschreitung"));
        // The spy was created after the earlier changes, so it counts the signal of this one call.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(itemOf(board, "printers").level, Level::Failed);
        // A failure keeps the time of the last good print.
        QCOMPARE(itemOf(board, "printers").lastGood, QDateTime(QDate(2027, 1, 3), QTime(10, 1)));
        QVERIFY(
            itemOf(board, "printers").spoken().startsWith(QStringLiteral("Drucker: gestört, Alarmdepesche")));
        // The periodic look at the settings, which are in order, must not clear the failure.
        clock.advance(HealthBoard::kTick);
        QCOMPARE(itemOf(board, "printers").level, Level::Failed);
        board.printed();
        QCOMPARE(itemOf(board, "printers").level, Level::Good);
    }

    void soundIsGoodOnceTheDeviceTookSamples() {
        test::ManualClock clock(QDateTime(QDate(2027, 1, 3), QTime(10, 0)));
        CountingSpeech speech;
        HealthBoard board(clock, {&speech, nullptr, nullptr, [] { return kPrinting; }});
        board.start();
        QCOMPARE(itemOf(board, "sound").level, Level::Doubtful);
        // An open device whose count stays at 0 is still no good sign, however often it is looked
        // at.
        clock.advance(HealthBoard::kTick);
        QCOMPARE(itemOf(board, "sound").level, Level::Doubtful);

        speech.count = 22050;
        clock.advance(HealthBoard::kTick);
        QCOMPARE(itemOf(board, "sound").level, Level::Good);
        // The samples were noticed on the second tick. With ticks of 3 s from 10:00:00 that is
        // 10:00:06.
        QCOMPARE(itemOf(board, "sound").lastGood, QDateTime(QDate(2027, 1, 3), QTime(10, 0, 6)));
        // Silence keeps the time of the last sample played.
        clock.advance(HealthBoard::kTick);
        QCOMPARE(itemOf(board, "sound").lastGood, QDateTime(QDate(2027, 1, 3), QTime(10, 0, 6)));

        // From here playedSamples() has no value, which turns the item from Good to Failed at the
        // next tick.
        speech.open = false;
        clock.advance(HealthBoard::kTick);
        QCOMPARE(itemOf(board, "sound").level, Level::Failed);
        QCOMPARE(itemOf(board, "sound").text, QStringLiteral("Audiogerät nicht geöffnet"));
    }

    void chainCheckAndWebSigns() {
        test::ManualClock clock(QDateTime(QDate(2027, 1, 3), QTime(10, 0)));
        HealthBoard board(clock, {nullptr, nullptr, nullptr, [] { return kPrinting; }});
        board.start();
        // A web page that has not reported yet counts as Off, not as failed.
        QCOMPARE(itemOf(board, "map").level, Level::Off);
        board.webSign(QStringLiteral("map"), true);
        QCOMPARE(itemOf(board, "map").level, Level::Good);
        // A bad sign after a good one only raises doubt, and the time of the good one stays.
        board.webSign(QStringLiteral("map"), false);
        QCOMPARE(itemOf(board, "map").level, Level::Doubtful);
        QCOMPARE(itemOf(board, "map").lastGood, clock.now());
        // A sign changes the item of its own key and no other.
        QCOMPARE(itemOf(board, "weather").level, Level::Off);

        // One completed and one stuck printer: printing is red.
        ChainCheckRow done;
        done.step = QString::fromLatin1(ChainCheckRow::kPrintStep);
        done.outcome = ChainCheckRow::Outcome::Passed;
        done.at = clock.now();
        // The copy keeps the step and the time, so the two rows differ only in outcome and text.
        ChainCheckRow stuck = done;
        stuck.outcome = ChainCheckRow::Outcome::Failed;
        stuck.text = QStringLiteral("Drucker Gestoppt: nicht gedruckt – nach 90,0 s noch angehalten");
        board.checked({done, stuck});
        // One failure outweighs the success in the row before it, and its text is the one shown.
        QCOMPARE(itemOf(board, "printers").level, Level::Failed);
        QCOMPARE(itemOf(board, "printers").text, stuck.text);
        // The passed row still counts for the time of the last good sign, though the item is red.
        QCOMPARE(itemOf(board, "printers").lastGood, clock.now());
        // Outputs that had no row in the check stay as they were.
        QCOMPARE(itemOf(board, "radio").level, Level::Off);
        QCOMPARE(itemOf(board, "hall").level, Level::Off);
    }

    void itemsTravelWhole() {
        HealthItem item;
        item.key = QStringLiteral("hall");
        item.name = QStringLiteral("Hallenanzeige");
        item.level = Level::Doubtful;
        item.text = QStringLiteral("keine Anzeige verbunden");
        item.lastGood = QDateTime::fromMSecsSinceEpoch(1799990000000);
        // Equality covers the whole item, so a field lost on the way through the list form is
        // noticed here.
        QCOMPARE(HealthItem::fromList(HealthItem::toList({item})), QList<HealthItem>{item});
        QJsonObject odd = item.toMap();
        odd.insert(QStringLiteral("level"), QStringLiteral("bestens"));
        // An unknown level never reads as good.
        QCOMPARE(HealthItem::fromMap(odd).level, Level::Failed);
    }
};

QTEST_GUILESS_MAIN(TestHealthBoard)
#include "tst_health_board.moc"
