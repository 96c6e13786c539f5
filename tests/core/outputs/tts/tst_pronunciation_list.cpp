// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/tts/pronunciation_list.h"

#include <QTest>

using namespace talvorn;
using Row = PronunciationList::Row;

namespace {

// Decodes the literal as UTF-8, so that umlauts in the tables arrive as single letters.
QString S(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

// The tables pair a list of rows with a text and the words expected from apply(). The remaining
// tests cover the built-in list, its stored JSON form and the sample text for a pattern.
class TestPronunciationList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void apply_data() {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");

        const QList<Row> vehicles{{S("HLF"), S("H L F")}, {S("LF"), S("L F")}, {S("Str."), S("Straße")}};
        // "LF" is also the end of "HLF" and "XLF" and the start of "LFZ". A letter on either side
        // keeps the row from matching.
        QTest::newRow("whole words only")
            << vehicles << S("HLF 1, LF 2, HLFX, LFZ, XLF") << S("H L F 1, L F 2, HLFX, LFZ, XLF");
        QTest::newRow("case as written") << vehicles << S("hlf und Hlf") << S("hlf und Hlf");
        // A row ending in a full stop needs no word end after it, so "Str.8" becomes "Straße8".
        // The start still counts: "Hauptstr." stays.
        QTest::newRow("punctuation ends a row")
            << vehicles << S("Hauptstr. 5 und Str. 5, Str.8") << S("Hauptstr. 5 und Straße 5, Straße8");
        // With ASCII letters only, "Ostä" would look like the word "Ost" followed by a sign and
        // become "Ostenä".
        QTest::newRow("umlauts are letters") << QList<Row>{{S("Ost"), S("Osten")}}
                                             << S("Ost Östlich Ostä Ost.") << S("Osten Östlich Ostä Osten.");
        // "B3" stands first in the list and matches at the same place, but "B3 Y" covers more text
        // and is taken.
        QTest::newRow("longest match wins over row order")
            << QList<Row>{{S("B3"), S("B drei")}, {S("B3 Y"), S("Brand drei mit Menschenleben")}}
            << S("Stichwort B3 Y, dann B3.") << S("Stichwort Brand drei mit Menschenleben, dann B drei.");
        // Applying the rows one after the other would turn "A B" into "B B" and then "C C". One
        // pass over the text gives "B C".
        QTest::newRow("a replacement is not replaced again")
            << QList<Row>{{S("A"), S("B")}, {S("B"), S("C")}} << S("A B") << S("B C");
        QTest::newRow("call sign pattern") << QList<Row>{{S("{org} {a}/{b}/{c}"), S("{org} {a} {b} {c}")}}
                                           << S("Florian Musterstadt-Nord 1/44/1 und Florian Süd 2/10/12.")
                                           << S("Florian Musterstadt-Nord 1 44 1 und Florian Süd 2 10 12.");
        // "1/44" has a part too few and "1/2/3/4" one too many. The pattern must not pick "1/2/3"
        // out of the longer one.
        QTest::newRow("pattern needs every part")
            << QList<Row>{{S("{org} {a}/{b}/{c}"), S("{org} {a} {b} {c}")}} << S("Florian 1/44 und 1/2/3/4")
            << S("Florian 1/44 und 1/2/3/4");
        // Patterns come first: "HLF 1/2" becomes "HLF 1 2" with HLF as {org}, and the plain row
        // then turns that into "H L F 1 2".
        QTest::newRow("plain rows apply to a pattern's result")
            << QList<Row>{{S("{org} {a}/{b}"), S("{org} {a} {b}")}, {S("HLF"), S("H L F")}} << S("HLF 1/2")
            << S("H L F 1 2");
        // Values are put back by name and not by position: a = 3 and b = 1 give "1 von 3".
        QTest::newRow("placeholders can change places")
            << QList<Row>{{S("{a}-{b}"), S("{b} von {a}")}} << S("Zug 3-1") << S("Zug 1 von 3");
        QTest::newRow("empty list") << QList<Row>{} << S("HLF 1/44/1") << S("HLF 1/44/1");
        QTest::newRow("empty text") << vehicles << QString() << QString();
    }
    void apply() {
        QFETCH(QList<Row>, rows);
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        QCOMPARE(PronunciationList(rows).apply(text), spoken);
    }

    // Here "Hauptstr." and "Goethestr." are spoken in full, so unlike the small list above the
    // defaults also cover the abbreviation at the end of a compound word.
    void defaultsSayTheBrigadesWords() {
        const PronunciationList list = PronunciationList::defaults();
        QCOMPARE(
            list.apply(S("Es rücken aus: Florian Musterstadt 1/44/1, HLF 1, KdoW. Einsatzort Hauptstr. 5, "
                         "Goethestr. 7, Str. der Einheit Nr. 3, bzgl. Anfahrt.")),
            S("Es rücken aus: Florian Musterstadt 1 44 1, H L F 1, Kommandowagen. Einsatzort Hauptstraße 5, "
              "Goethestraße 7, Straße der Einheit Nummer 3, bezüglich Anfahrt."));
    }

    void stored_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<Row>>("rows");
        // A list emptied on purpose stays empty; only unusable text brings the defaults back.
        QTest::newRow("empty array is an empty list") << S("[]") << QList<Row>{};
        // A written form of blanks alone drops its row, while a missing spoken form is kept as an
        // empty text.
        QTest::newRow("rows in order, empty written dropped")
            << S(R"([{"written":"A","spoken":"a"},{"written":" ","spoken":"x"},{"written":"B"}])")
            << QList<Row>{{S("A"), S("a")}, {S("B"), QString()}};
        QTest::newRow("not an array gives the defaults")
            << S("{\"written\":\"A\"}") << PronunciationList::defaults().rows();
        QTest::newRow("broken JSON gives the defaults") << S("[{") << PronunciationList::defaults().rows();
    }
    void stored() {
        QFETCH(QString, stored);
        QFETCH(QList<Row>, rows);
        QCOMPARE(PronunciationList::fromStored(stored).rows(), rows);
    }

    void storedRoundTrip() {
        const PronunciationList list = PronunciationList::defaults();
        QCOMPARE(PronunciationList::fromStored(list.toStored()), list);
        // No stored value at all also means the defaults.
        QCOMPARE(PronunciationList::fromStored(std::nullopt), list);
    }

    void sampleShowsAPattern() {
        QCOMPARE(PronunciationList::sampleOf(S("{org} {a}/{b}/{c}")), S("Musterstadt 1/44/1"));
        QCOMPARE(PronunciationList::sampleOf(S("HLF")), S("HLF"));
        const PronunciationList list = PronunciationList::defaults();
        // The sample has to match the pattern it was made from, or a preview of the row would show
        // no change.
        QCOMPARE(list.apply(PronunciationList::sampleOf(S("{org} {a}/{b}/{c}"))), S("Musterstadt 1 44 1"));
    }
};

QTEST_GUILESS_MAIN(TestPronunciationList)
#include "tst_pronunciation_list.moc"
