// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/json/json_writer.h"
#include "core/json/lone_surrogates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace talvorn;

class TestLoneSurrogates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Read through Qt's reader and then here, a text is what the program's
    // writer makes of it: the same on either way from master to window.
    void readAsTheWriterWrites_data() {
        QTest::addColumn<QByteArray>("escaped");
        QTest::addColumn<QString>("expected");
        const QString fffd(QChar(QChar::ReplacementCharacter));
        QTest::newRow("lone low") << QByteArray(R"(\udC0e)") << fffd;
        QTest::newRow("lone high, then a letter") << QByteArray(R"(\ud800x)") << fffd + "x";
        QTest::newRow("high at the end") << QByteArray(R"(ab\ud83d)") << "ab" + fffd;
        QTest::newRow("low before high") << QByteArray(R"(\udc00\ud800)") << fffd + fffd;
        QTest::newRow("a pair stays") << QByteArray(R"(\ud83d\ude92)") << QString::fromUtf8("\U0001F692");
        QTest::newRow("no surrogate") << QByteArray("Florian 1") << QStringLiteral("Florian 1");
    }
    void readAsTheWriterWrites() {
        QFETCH(QByteArray, escaped);
        QFETCH(QString, expected);
        const QJsonObject read = LoneSurrogates::replaced(
            QJsonDocument::fromJson("{\"k" + escaped + "\":[{\"t\":\"" + escaped + "\"}]}").object());
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.begin().key(), "k" + expected);
        QCOMPARE(read.begin().value().toArray().at(0).toObject().value("t").toString(), expected);

        // The writer's text of what Qt's reader gives reads back the same.
        const QString raw = QJsonDocument::fromJson("[\"" + escaped + "\"]").array().at(0).toString();
        JsonWriter w;
        w.beginObject();
        w.key(u"t");
        w.value(raw);
        w.endObject();
        QCOMPARE(QJsonDocument::fromJson(w.data()).object().value("t").toString(), expected);
    }
};

QTEST_GUILESS_MAIN(TestLoneSurrogates)
#include "tst_lone_surrogates.moc"
