// SPDX-License-Identifier: GPL-3.0-or-later
// One capped, time-limited GET: what every client of an outside web service rests on.
#include "core/outputs/web/limited_get.h"
#include "support/local_http_server.h"
#include "support/run_task.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QTest>
#include <QTimer>

// Sends single GETs to a local HTTP server and checks what comes back: a status with its body, or
// a WebServiceError whose text gives the reason. Each table row holds the server's answer and one
// outcome string, which serves for both endings, so normal returns and throws share one test body.
// A second test covers what the table cannot set up: a manager deleted during the request and a
// server closed before it. The metatype declaration lets whole answers travel in a data column.
Q_DECLARE_METATYPE(talvorn::test::HttpResponse)

using namespace talvorn;
using namespace std::chrono_literals;
using talvorn::test::HttpResponse;
using talvorn::test::LocalHttpServer;
using talvorn::test::runTask;

class TestLimitedGet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void limits_data() {
        QTest::addColumn<HttpResponse>("answer");
        QTest::addColumn<QString>("outcome"); // "status:<n>" or part of the thrown text
        // 1000 blanks and "{}" make 1002 bytes, below the cap of 1024.
        QTest::newRow("within the limits")
            << HttpResponse::json(QByteArray(1000, ' ') + "{}") << "status:200";
        QTest::newRow("any status is returned") << HttpResponse::text(503, "busy") << "status:503";
        QTest::newRow("one byte too many")
            << HttpResponse::json(QByteArray(1025, ' ')) << "larger than 1024 bytes";
        HttpResponse slow = HttpResponse::json("{}");
        // Five times the limit of 300 ms, so the time limit must end the request.
        slow.delayMs = 1500;
        QTest::newRow("too slow") << slow << "no answer within 300 ms";
    }
    void limits() {
        QFETCH(HttpResponse, answer);
        QFETCH(QString, outcome);
        LocalHttpServer server;
        server.route(QStringLiteral("/x"), answer);
        QNetworkAccessManager network;
        const WebLimits limits{1024, 300ms};
        try {
            const WebAnswer got =
                runTask(limitedGet(&network, QNetworkRequest(server.url(QStringLiteral("/x"))), limits));
            // In a row that expects a throw, a normal return fails here, since "status:200" is not
            // the error text.
            QCOMPARE(QStringLiteral("status:%1").arg(got.statusCode), outcome);
            QCOMPARE(got.body, answer.body);
        } catch (const WebServiceError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(outcome), e.what());
        }
    }

    void managerGoneOrServerAway() {
        LocalHttpServer server;
        HttpResponse slow = HttpResponse::json("{}");
        slow.delayMs = 2000;
        server.route(QStringLiteral("/x"), slow);
        QPointer<QNetworkAccessManager> network = new QNetworkAccessManager;
        // The answer is held for 2000 ms, so at 100 ms the request is still open when its manager
        // goes.
        QTimer::singleShot(100, network.data(), [network] { delete network.data(); });
        QVERIFY_THROWS_EXCEPTION(
            WebServiceError,
            runTask(limitedGet(network, QNetworkRequest(server.url(QStringLiteral("/x"))), {})));

        QNetworkAccessManager kept;
        // Taken while the server still listens; after close() nothing accepts connections on that
        // port.
        const QUrl refused = server.url(QStringLiteral("/x"));
        server.close();
        // Told in German, as the settings card shows it.
        QString message;
        // Without a throw the message stays empty and the comparison below fails.
        try {
            runTask(limitedGet(&kept, QNetworkRequest(refused), {}));
        } catch (const WebServiceError& e) {
            message = QString::fromUtf8(e.what());
        }
        QCOMPARE(message, QStringLiteral("Verbindung abgelehnt"));
    }
};

QTEST_GUILESS_MAIN(TestLimitedGet)
#include "tst_limited_get.moc"
