// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/geo/coordinate_text.h"

#include <QTest>

using namespace talvorn;

// Pins down which typed texts count as a coordinate pair and how a pair is written back as text.
// QtTest runs parse() once for each row of parse_data(), where "taken" says whether a result is
// expected at all. Rows that must be refused carry 0.0 for both numbers only to fill the columns;
// these are not compared. The last test closes the circle by feeding formatted text to the parser
// again.
class TestCoordinateText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::newRow("comma and blank") << "50.9772, 11.0280" << true << 50.9772 << 11.0280;
        QTest::newRow("comma only") << "50.9772,11.0280" << true << 50.9772 << 11.0280;
        QTest::newRow("blank only") << "50.9772 11.0280" << true << 50.9772 << 11.0280;
        QTest::newRow("semicolon") << "50.9772;11.0280" << true << 50.9772 << 11.0280;
        QTest::newRow("blanks around") << "  50.9772 ,  11.0280 " << true << 50.9772 << 11.0280;
        QTest::newRow("signs") << "-33.8568, +151.2153" << true << -33.8568 << 151.2153;
        QTest::newRow("edges of the globe") << "90.0, -180.0" << true << 90.0 << -180.0;
        QTest::newRow("German commas, blank") << "50,9772 11,0280" << true << 50.9772 << 11.0280;
        QTest::newRow("German commas, semicolon") << "50,9772; 11,0280" << true << 50.9772 << 11.0280;
        // With a comma as both decimal mark and separator the parts cannot be told apart, so the
        // text must be refused rather than guessed at.
        QTest::newRow("German commas, comma: ambiguous") << "50,9772, 11,0280" << false << 0.0 << 0.0;
        QTest::newRow("German commas without a gap") << "50,9772,11,0280" << false << 0.0 << 0.0;
        QTest::newRow("one German number") << "50,5" << false << 0.0 << 0.0;
        QTest::newRow("mixed decimal marks") << "50.9772 11,0280" << false << 0.0 << 0.0;
        QTest::newRow("whole degrees") << "50, 11" << false << 0.0 << 0.0;
        QTest::newRow("latitude past 90") << "90.5, 11.0" << false << 0.0 << 0.0;
        QTest::newRow("longitude past 180") << "50.0, 180.01" << false << 0.0 << 0.0;
        QTest::newRow("three numbers") << "50.1, 11.2, 3.3" << false << 0.0 << 0.0;
        QTest::newRow("an address") << "Hauptstraße 1, 99084 Erfurt" << false << 0.0 << 0.0;
        // The tail "1.5, 2.5" would pass as a pair by itself; the words before it must make the
        // whole text fail.
        QTest::newRow("house number and decimals") << "Am Markt 1.5, 2.5" << false << 0.0 << 0.0;
        QTest::newRow("empty") << "" << false << 0.0 << 0.0;
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(double, lat);
        QFETCH(double, lon);
        const std::optional<GeoCoordinate> at = CoordinateText::parse(text);
        QCOMPARE(at.has_value(), taken);
        // A refused text leaves the optional empty, and dereferencing that would be undefined.
        if (taken) {
            QCOMPARE(at->latitude, lat);
            QCOMPARE(at->longitude, lon);
        }
    }

    void formatsWithFiveDecimals() {
        QCOMPARE(CoordinateText::format({50.9772, 11.028}), QStringLiteral("50.97720, 11.02800"));
        // Both values fit into five decimals, so nothing is lost to rounding on the way through
        // the text.
        QCOMPARE(CoordinateText::parse(CoordinateText::format({-1.5, 2.25})), (GeoCoordinate{-1.5, 2.25}));
    }
};

QTEST_GUILESS_MAIN(TestCoordinateText)
#include "tst_coordinate_text.moc"
