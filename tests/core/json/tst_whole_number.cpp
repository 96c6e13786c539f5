// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/json/whole_number.h"

#include <QTest>
#include <limits>

using namespace talvorn;

// Checks when a JSON value or a double may stand for a whole number. The result is an optional,
// and an empty one is expected for whatever does not fit exactly, instead of a rounded or cut-off
// number. One test covers int by way of JSON values, the other the limits of 64 bits directly on
// doubles.
class TestWholeNumber : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wholeNumberOfJson_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<std::optional<int>>("expected");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("3") << QJsonValue(3) << std::optional<int>(3);
        QTest::newRow("-0") << QJsonValue(-0.0) << std::optional<int>(0);
        QTest::newRow("2.5") << QJsonValue(2.5) << std::optional<int>();
        QTest::newRow("1e300") << QJsonValue(1e300) << std::optional<int>();
        QTest::newRow("-1e300") << QJsonValue(-1e300) << std::optional<int>();
        QTest::newRow("NaN") << QJsonValue(nan) << std::optional<int>();
        QTest::newRow("infinity") << QJsonValue(inf) << std::optional<int>();
        QTest::newRow("int max") << QJsonValue(2147483647.0) << std::optional<int>(2147483647);
        QTest::newRow("int max + 1") << QJsonValue(2147483648.0) << std::optional<int>();
        // Written as a subtraction because 2147483648 is no int literal, and the minus sign would
        // only be applied afterwards.
        QTest::newRow("int min") << QJsonValue(-2147483648.0) << std::optional<int>(-2147483647 - 1);
        QTest::newRow("int min - 1") << QJsonValue(-2147483649.0) << std::optional<int>();
        // Text holding a whole number is accepted too, with blanks around it ignored, but it has
        // to meet the same limits as a number.
        QTest::newRow("text \"3\"") << QJsonValue(QStringLiteral("3")) << std::optional<int>(3);
        QTest::newRow("text with spaces") << QJsonValue(QStringLiteral(" 3 ")) << std::optional<int>(3);
        QTest::newRow("text \"2.5\"") << QJsonValue(QStringLiteral("2.5")) << std::optional<int>();
        QTest::newRow("text \"NaN\"") << QJsonValue(QStringLiteral("NaN")) << std::optional<int>();
        QTest::newRow("text beyond int") << QJsonValue(QStringLiteral("99999999999")) << std::optional<int>();
        // A bool is not a number here: true must not turn into 1.
        QTest::newRow("bool") << QJsonValue(true) << std::optional<int>();
        QTest::newRow("null") << QJsonValue() << std::optional<int>();
    }
    void wholeNumberOfJson() {
        QFETCH(QJsonValue, value);
        QFETCH(std::optional<int>, expected);
        QCOMPARE(wholeNumberOf(value), expected);
    }

    void exactWholeNumberAtTheEdgesOf64Bits() {
        QCOMPARE(exactWholeNumber<qint64>(-9223372036854775808.0), std::optional<qint64>(INT64_MIN));
        // The largest qint64, 2^63 - 1, has no exact double and rounds up to 2^63. A plain "not
        // greater than the maximum" on doubles would let this value through and overflow the
        // conversion, so the upper bound has to be exclusive.
        QCOMPARE(exactWholeNumber<qint64>(9223372036854775808.0), std::optional<qint64>());
        QCOMPARE(exactWholeNumber<qint64>(1e18), std::optional<qint64>(1000000000000000000));
    }
};

QTEST_GUILESS_MAIN(TestWholeNumber)
#include "tst_whole_number.moc"
