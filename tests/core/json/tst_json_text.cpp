// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/json/json_text.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace talvorn;

// Fixes the text that jsonText() gives for each kind of JSON value, one data row per case. The
// number rows sit around the points where the notation changes, while the others show how text,
// containers and missing values come out.
class TestJsonText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Whole numbers in plain digits as far as 64 bits reach (doubles beyond
    // 2^53 are whole), the rest in their shortest form that reads back exactly.
    void textOfEachKind_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("3") << QJsonValue(3) << "3";
        QTest::newRow("-3") << QJsonValue(-3) << "-3";
        QTest::newRow("115200") << QJsonValue(115200) << "115200";
        QTest::newRow("2.5") << QJsonValue(2.5) << "2.5";
        QTest::newRow("50.97") << QJsonValue(50.97) << "50.97";
        QTest::newRow("1e16") << QJsonValue(1e16) << "10000000000000000";
        // The literal has no exact double and becomes 2^53 before jsonText() sees it, so the last
        // digit is already gone.
        QTest::newRow("2^53 + 1, read as 2^53") << QJsonValue(9007199254740993.0) << "9007199254740992";
        QTest::newRow("1e18") << QJsonValue(1e18) << "1000000000000000000";
        // One past the largest signed 64-bit number, so the shortest form applies: its digits
        // 9223372036854776 are padded with zeros and still read back as the same double.
        QTest::newRow("2^63, beyond 64 bits") << QJsonValue(9223372036854775808.0) << "9223372036854776000";
        QTest::newRow("1e300") << QJsonValue(1e300) << "1e+300";
        QTest::newRow("-1e300") << QJsonValue(-1e300) << "-1e+300";
        QTest::newRow("true") << QJsonValue(true) << "true";
        QTest::newRow("false") << QJsonValue(false) << "false";
        // Text comes out bare, without JSON quotes; inside an array, as below, the quotes stay.
        QTest::newRow("\"x\"") << QJsonValue(QStringLiteral("x")) << "x";
        QTest::newRow("[1]") << QJsonValue(QJsonArray{1}) << "[1]";
        QTest::newRow("[\"alarm\",\"about\"]")
            << QJsonValue(QJsonArray{"alarm", "about"}) << R"(["alarm","about"])";
        QTest::newRow("{}") << QJsonValue(QJsonObject()) << "{}";
        // Null and undefined both give an empty text, so the result does not tell them from an
        // empty string.
        QTest::newRow("null") << QJsonValue() << "";
        QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined) << "";
    }
    void textOfEachKind() {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        QCOMPARE(jsonText(value), expected);
    }
};

QTEST_GUILESS_MAIN(TestJsonText)
#include "tst_json_text.moc"
