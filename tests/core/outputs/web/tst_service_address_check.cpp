// SPDX-License-Identifier: GPL-3.0-or-later
// Which typed web-service addresses may be stored.
#include "core/outputs/web/service_address.h"
#include "core/outputs/web/service_address_check.h"
#include "core/outputs/web/web_address.h"

#include <QJsonObject>

#include <QTest>

using namespace talvorn;

// Runs two tables of addresses through the rules for web services. The first gives typed text to
// the check and compares the German sentence it returns, where an empty text means the address is
// accepted. The second parses each address into a QUrl and asks whether it is a web address, then
// reads the same address as a stored setting. Both answers must agree, so a link and a configured
// service cannot come to follow different rules.
class ServiceAddressCheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("tileTemplate");
        QTest::addColumn<QString>("problem");
        const QString scheme = QStringLiteral("Nur Adressen mit http:// oder https:// sind erlaubt.");
        const QString invalid = QStringLiteral("Das ist keine gültige Internetadresse.");
        const QString placeholders = QStringLiteral("Die Vorlage braucht die Platzhalter {z}, {x} und {y}.");
        QTest::newRow("server") << "https://nominatim.example.org" << false << "";
        // The blanks around the address belong to the case: they do not make it invalid, while a
        // blank inside the host does.
        QTest::newRow("local server with port and path") << " http://127.0.0.1:8080/osm " << false << "";
        QTest::newRow("no scheme") << "nominatim.example.org" << false << scheme;
        QTest::newRow("file") << "file:///etc/passwd" << false << scheme;
        QTest::newRow("javascript") << "javascript:alert(1)" << false << scheme;
        // The scheme is allowed here, so the complaint is about the address itself.
        QTest::newRow("no host") << "https://" << false << invalid;
        QTest::newRow("blank inside") << "https://tiles example.org" << false << invalid;
        // {s} and {r} may stand in a template, but only {z}, {x} and {y} are required.
        QTest::newRow("template") << "https://{s}.tiles.example.org/{z}/{x}/{y}{r}.png" << true << "";
        QTest::newRow("template without y")
            << "https://tiles.example.org/{z}/{x}.png" << true << placeholders;
        // All three placeholders are present, so only the scheme is left to object to.
        QTest::newRow("template on ftp") << "ftp://tiles.example.org/{z}/{x}/{y}.png" << true << scheme;
        QTest::newRow("server address as template") << "https://tiles.example.org" << true << placeholders;
    }

    void addresses() {
        QFETCH(QString, address);
        QFETCH(bool, tileTemplate);
        QFETCH(QString, problem);
        QCOMPARE(ServiceAddressCheck::problem(address, tileTemplate), problem);
    }

    // The one link check: what a message may open and a setting may point requests at.
    void webAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("web");
        QTest::newRow("https") << "https://example.org/a?b=c" << true;
        // QUrl turns the scheme into lower case while parsing, so capitals make no difference.
        QTest::newRow("scheme in capitals") << "HTTP://example.org" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("mail") << "mailto:leitstelle@example.org" << false;
        // The third slash starts the path and leaves the host empty, although the scheme is fine.
        QTest::newRow("no host") << "http:///pfad" << false;
        QTest::newRow("empty") << "" << false;
    }
    void webAddresses() {
        QFETCH(QString, address);
        QFETCH(bool, web);
        // Strict parsing does not repair a malformed address but leaves the QUrl invalid.
        const QUrl url(address, QUrl::StrictMode);
        QCOMPARE(WebAddress::isWebAddress(url), web);
        // A setting naming a web service follows the same rule.
        const QUrl fallback(QStringLiteral("https://fallback.example.org"));
        // A refused address gives the fallback, so a result that differs from it means the address
        // was taken. No row may use the fallback's own address, or an accepted one would look
        // refused.
        const QUrl chosen = ServiceAddress::fromSettings(QJsonObject{{"service", address}},
                                                         QLatin1StringView("service"), fallback);
        QCOMPARE(chosen != fallback, web);
    }
};

QTEST_GUILESS_MAIN(ServiceAddressCheckTest)
#include "tst_service_address_check.moc"
