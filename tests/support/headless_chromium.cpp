// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/headless_chromium.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace talvorn::test {

// Runs a Chromium process and steers its page with JSON messages over a WebSocket. open() has to
// succeed first: it starts the browser, reads the port from the profile, asks the HTTP list on
// that port for the page's socket address and connects to it. After that, scripts, screen sizes
// and pictures go through call(), which finds its answer by id in m_answers, where the socket's
// handler puts it.
QString HeadlessChromium::program() {
    for (const char* name : {"chromium", "chromium-browser"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

HeadlessChromium::HeadlessChromium() {
    m_devtools.setProxy(QNetworkProxy::NoProxy);
    connect(&m_devtools, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        // Events the browser sends unasked carry no id and are dropped. An answer that comes after
        // its call() gave up stays in the map, but ids are not reused, so no later call can take
        // it for its own.
        if (message.contains(QStringLiteral("id")))
            m_answers.insert(message[QStringLiteral("id")].toInt(), message);
    });
}

HeadlessChromium::~HeadlessChromium() {
    m_devtools.abort();
    if (m_browser.state() != QProcess::NotRunning) {
        // The process has to be gone before the members are destroyed, since m_profile then
        // removes the folder the browser writes to.
        m_browser.kill();
        m_browser.waitForFinished(5000);
    }
}

bool HeadlessChromium::open(const QUrl& url, QSize window) {
    const QString browser = program();
    if (browser.isEmpty()) {
        m_error = QStringLiteral("no chromium installed");
        return false;
    }
    // A fresh, empty profile, no traffic of its own, and root's need for --no-sandbox.
    m_browser.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_browser.setStandardOutputFile(QProcess::nullDevice());
    // Port 0 lets the browser pick a free port, so test runs side by side do not collide; the
    // number is read back from the profile below.
    m_browser.start(
        browser,
        {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
         QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
         QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
         QStringLiteral("--disable-sync"), QStringLiteral("--no-proxy-server"),
         QStringLiteral("--hide-scrollbars"), QStringLiteral("--autoplay-policy=no-user-gesture-required"),
         QStringLiteral("--user-data-dir=") + m_profile.path(), QStringLiteral("--remote-debugging-port=0"),
         QStringLiteral("--window-size=%1,%2").arg(window.width()).arg(window.height()), url.toString()});
    if (!m_browser.waitForStarted(10000)) {
        m_error = m_browser.errorString();
        return false;
    }
    // The browser writes its DevTools port into the profile once it listens.
    QFile portFile(m_profile.filePath(QStringLiteral("DevToolsActivePort")));
    const bool listening = QTest::qWaitFor(
        [&] {
            // The file can exist before its content does, hence the size check. A browser that
            // exits also ends the wait, which saves the full 30 seconds; the check below turns
            // that into a failure.
            return (portFile.exists() && portFile.size() > 0) || m_browser.state() == QProcess::NotRunning;
        },
        30000);
    if (!listening || m_browser.state() == QProcess::NotRunning) {
        m_error = QStringLiteral("chromium did not open its DevTools port");
        return false;
    }
    if (!portFile.open(QIODevice::ReadOnly)) {
        m_error = portFile.errorString();
        return false;
    }
    // The port stands alone on the first line; trimmed() drops the line break, so "41234\n" gives
    // 41234.
    const quint16 port = portFile.readLine().trimmed().toUShort();
    const QUrl page = pageSocketUrl(port, 20000);
    if (page.isEmpty())
        return false;
    QSignalSpy connected(&m_devtools, &QWebSocket::connected);
    m_devtools.open(page);
    if (!connected.wait(10000)) {
        m_error = QStringLiteral("could not connect to the page: ") + m_devtools.errorString();
        return false;
    }
    return true;
}

QUrl HeadlessChromium::pageSocketUrl(quint16 port, int timeoutMs) {
    QNetworkAccessManager nam;
    nam.setProxy(QNetworkProxy::NoProxy);
    // The page appears in the list a moment after the port opens: ask until it does.
    QUrl page;
    // One attempt, repeated by qWaitFor() below. A failed or unfinished reply parses to an empty
    // array and so only means another attempt.
    const auto listedPage = [&] {
        std::unique_ptr<QNetworkReply> reply(
            nam.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port)))));
        QSignalSpy done(reply.get(), &QNetworkReply::finished);
        done.wait(5000);
        for (const QJsonValue& target : QJsonDocument::fromJson(reply->readAll()).array()) {
            const QJsonObject t = target.toObject();
            if (t[QStringLiteral("type")].toString() == QStringLiteral("page")) {
                page = QUrl(t[QStringLiteral("webSocketDebuggerUrl")].toString());
                break;
            }
        }
        return !page.isEmpty();
    };
    if (!QTest::qWaitFor(listedPage, timeoutMs))
        m_error = QStringLiteral("chromium listed no page");
    return page;
}

// Sends one command and spins the event loop until its answer is stored, the connection is lost or
// the time is up. Other slots of the test run meanwhile.
QJsonObject HeadlessChromium::call(const QString& method, const QJsonObject& params, int timeoutMs) {
    const int id = m_nextId++;
    const QJsonObject message{
        {QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    m_devtools.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    // No answer in time: an empty result.
    (void)QTest::qWaitFor(
        [&] { return m_answers.contains(id) || m_devtools.state() != QAbstractSocket::ConnectedState; },
        timeoutMs);
    // take() keeps the map from growing. An answer that holds an error instead of a result also
    // comes back as an empty object, just like a timeout.
    return m_answers.take(id)[QStringLiteral("result")].toObject();
}

bool HeadlessChromium::emulateScreen(QSize size, bool mobile) {
    call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
         {{QStringLiteral("width"), size.width()},
          {QStringLiteral("height"), size.height()},
          {QStringLiteral("deviceScaleFactor"), 1},
          {QStringLiteral("mobile"), mobile}},
         10000);
    // The command's own answer is not looked at; the page is asked instead. For a size 390 wide
    // this waits until innerWidth is 390.
    return waitUntil(QStringLiteral("innerWidth === %1").arg(size.width()), 5000);
}

QJsonValue HeadlessChromium::evaluate(const QString& expression, int timeoutMs) {
    const QJsonObject result = call(
        QStringLiteral("Runtime.evaluate"),
        {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}}, timeoutMs);
    // call() has already removed the outer "result"; this one is the protocol's description of the
    // script's value. An expression that yields undefined has no "value" there, so it looks the
    // same as a failure.
    return result[QStringLiteral("result")].toObject()[QStringLiteral("value")];
}

// Only a real JSON true counts: toBool() turns 1 or a non-empty string into false, so the
// expression should be a comparison or start with "!!". A single look may take evaluate()'s
// default 10 seconds, so a page that hangs can hold this longer than timeoutMs.
bool HeadlessChromium::waitUntil(const QString& expression, int timeoutMs) {
    // Each look is a round trip to the page.
    return QTest::qWaitFor([&] { return evaluate(expression).toBool(); }, timeoutMs);
}

QByteArray HeadlessChromium::screenshot() {
    const QJsonObject result = call(QStringLiteral("Page.captureScreenshot"),
                                    {{QStringLiteral("format"), QStringLiteral("png")}}, 20000);
    return QByteArray::fromBase64(result[QStringLiteral("data")].toString().toLatin1());
}

} // namespace talvorn::test
