// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

namespace talvorn {

// Follows the HTTP requests arriving on one hall display connection, byte by
// byte as they come, before the HTTP server reads them: a request whose key
// does not match is refused as soon as its request line is in, and nothing a
// display needs is larger than the caps here, so no request can make the
// server hold more. Upgrade requests end the screening: what follows is
// WebSocket frames.
class HallRequestScreen {
public:
    static constexpr qsizetype kLongestHead = 8 * 1024; // request line and headers
    static constexpr qsizetype kLargestBody = 4 * 1024; // the page sends none

    enum class Verdict {
        Wait,         // a request is not complete yet
        Complete,     // at least one whole request has arrived and passed
        Upgrade,      // an upgrade request with the key passed; no more screening
        WrongKey,     // 403
        HeadTooLarge, // 431
        BodyTooLarge, // 413
        Malformed,    // 400
    };

    explicit HallRequestScreen(std::function<bool(QByteArrayView)> keyMatches);

    // Takes the bytes that arrived since the last call. Once a refusal or an
    // upgrade was returned, further bytes are not looked at and the same verdict
    // is returned again.
    Verdict feed(QByteArrayView bytes);
    // Whether part of a request has arrived that has not passed yet.
    bool inRequest() const { return !m_head.isEmpty() || m_bodyLeft > 0; }

    // "/<key>/rest" → the key; anything else gives an empty key.
    static QByteArrayView keyOfPath(QByteArrayView path);

private:
    Verdict headComplete();
    Verdict settle(Verdict verdict);

    std::function<bool(QByteArrayView)> m_keyMatches;
    QByteArray m_head;
    bool m_lineChecked = false;
    qint64 m_bodyLeft = 0;
    bool m_passedOne = false;
    Verdict m_final = Verdict::Wait;
};

} // namespace talvorn
