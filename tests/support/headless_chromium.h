// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebSocket>

namespace talvorn::test {

// Headless Chromium (Debian "chromium") with a fresh profile, showing one page
// and driven over its DevTools protocol: run script in the page, take a picture.
// Everything waits on the event loop, so a server in the test process keeps
// answering the page meanwhile.
class HeadlessChromium : public QObject {
    Q_OBJECT
public:
    // The browser program, or empty when none is installed.
    static QString program();

    HeadlessChromium();
    ~HeadlessChromium() override;

    // Starts the browser on `url` and connects to the page; false, with error(), on failure.
    bool open(const QUrl& url, QSize window = {1920, 1080});
    QString error() const { return m_error; }

    // Lays the page out as on a screen of `size` CSS pixels (a phone's, say:
    // the browser's own window is never narrower than 500 pixels); false on failure.
    bool emulateScreen(QSize size, bool mobile);
    // The value of a script expression in the page (by value); an invalid value on failure.
    QJsonValue evaluate(const QString& expression, int timeoutMs = 10000);
    // Evaluates until the expression is true, or the time is up.
    bool waitUntil(const QString& expression, int timeoutMs);
    // The page as PNG; empty on failure.
    QByteArray screenshot();

private:
    QJsonObject call(const QString& method, const QJsonObject& params, int timeoutMs);
    QUrl pageSocketUrl(quint16 port, int timeoutMs);

    QTemporaryDir m_profile;
    QProcess m_browser;
    QWebSocket m_devtools;
    QHash<int, QJsonObject> m_answers;
    int m_nextId = 1;
    QString m_error;
};

} // namespace talvorn::test
