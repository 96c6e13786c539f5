// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/hall_display/hall_request_screen.h"

#include <QList>
#include <algorithm>
#include <optional>

namespace talvorn {

namespace {

// One header line without its line end.
QByteArrayView withoutLineEnd(QByteArrayView line) {
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// Stricter than a number parser: an empty value or one with a sign, such as "+5", fails.
bool isDecimal(QByteArrayView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

HallRequestScreen::HallRequestScreen(std::function<bool(QByteArrayView)> keyMatches)
    : m_keyMatches(std::move(keyMatches)) {}

// The query is cut first, so a slash inside it cannot count as a path separator: "/abc/state?x=1"
// becomes "/abc/state", then "abc/state", then "abc". The result is a view into `path` and must
// not outlive its bytes.
QByteArrayView HallRequestScreen::keyOfPath(QByteArrayView path) {
    if (const qsizetype end = path.indexOf('?'); end >= 0)
        path.truncate(end);
    if (!path.startsWith('/'))
        return {};
    path = path.sliced(1);
    const qsizetype slash = path.indexOf('/');
    return slash < 0 ? path : path.first(slash);
}

// Makes the verdict final: feed() returns it from then on without reading. Clearing the head frees
// the memory and lets inRequest() return false.
HallRequestScreen::Verdict HallRequestScreen::settle(Verdict verdict) {
    m_final = verdict;
    m_head.clear();
    return verdict;
}

HallRequestScreen::Verdict HallRequestScreen::feed(QByteArrayView bytes) {
    if (m_final != Verdict::Wait)
        return m_final;
    // Each turn uses up a piece of body, a stray line end, or one header line or part of one, so
    // requests may be split across calls or follow each other within one.
    qsizetype at = 0;
    while (at < bytes.size()) {
        // Body bytes are only counted, never stored.
        if (m_bodyLeft > 0) {
            const qint64 taken = std::min<qint64>(m_bodyLeft, bytes.size() - at);
            m_bodyLeft -= taken;
            at += taken;
            m_passedOne = m_passedOne || m_bodyLeft == 0;
            continue;
        }
        // Line ends between requests are allowed and skipped.
        if (m_head.isEmpty() && (bytes[at] == '\r' || bytes[at] == '\n')) {
            ++at;
            continue;
        }
        const qsizetype lineEnd = bytes.indexOf('\n', at);
        const qsizetype end = lineEnd < 0 ? bytes.size() : lineEnd + 1;
        // Checked before appending, so m_head never exceeds the cap, even when a line goes on
        // without an end.
        if (m_head.size() + (end - at) > kLongestHead)
            return settle(Verdict::HeadTooLarge);
        // Must be found before the new bytes are appended. An earlier call may have left the start
        // of this line in m_head; lastIndexOf() gives -1 when no line is complete yet, so the
        // first line starts at 0.
        const qsizetype lineStart = m_head.lastIndexOf('\n') + 1;
        m_head.append(bytes.sliced(at, end - at));
        at = end;
        if (lineEnd < 0)
            continue;
        const QByteArrayView line = withoutLineEnd(QByteArrayView(m_head).sliced(lineStart));
        if (!m_lineChecked) {
            // "GET /<key>/… HTTP/1.1": the key is known before a single header is read.
            const QList<QByteArray> parts = line.toByteArray().split(' ');
            // split() keeps empty parts, so a doubled space gives four parts and is refused.
            if (parts.size() != 3 || parts[0].isEmpty() || !parts[2].startsWith("HTTP/1."))
                return settle(Verdict::Malformed);
            if (!m_keyMatches(keyOfPath(parts[1])))
                return settle(Verdict::WrongKey);
            m_lineChecked = true;
            continue;
        }
        if (line.isEmpty()) {
            // Wait means that the head passed and the loop goes on with its body or the next
            // request. After any other verdict the rest of `bytes` stays unread, such as WebSocket
            // frames behind an upgrade.
            const Verdict verdict = headComplete();
            if (verdict != Verdict::Wait)
                return verdict;
        }
    }
    // m_passedOne is never reset: after one whole request the answer stays Complete while the next
    // is still arriving, which inRequest() tells.
    return m_passedOne ? Verdict::Complete : Verdict::Wait;
}

HallRequestScreen::Verdict HallRequestScreen::headComplete() {
    const QList<QByteArray> lines = m_head.split('\n');
    const bool isGet = m_head.startsWith("GET ");
    std::optional<qint64> length;
    bool upgrade = false;
    bool connectionUpgrade = false;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QByteArrayView line = withoutLineEnd(lines[n]);
        if (line.isEmpty())
            break;
        const qsizetype colon = line.indexOf(':');
        // Folded lines and names with spaces read differently in different parsers.
        if (colon <= 0 || line.front() == ' ' || line.front() == '\t' || line.first(colon).contains(' '))
            return settle(Verdict::Malformed);
        const QByteArray name = line.first(colon).toByteArray().toLower();
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        if (name == "content-length") {
            if (!isDecimal(value))
                return settle(Verdict::Malformed);
            // More than 12 digits counts as too large without being parsed, so the conversion
            // cannot overflow. A repeated length is accepted only when it gives the same number.
            const qint64 given = value.size() > 12 ? kLargestBody + 1 : value.toLongLong();
            if (length && *length != given)
                return settle(Verdict::Malformed);
            length = given;
        } else if (name == "transfer-encoding") {
            // A body of unknown length: nothing the page sends.
            return settle(Verdict::BodyTooLarge);
        } else if (name == "upgrade") {
            upgrade = !value.isEmpty();
        } else if (name == "connection") {
            connectionUpgrade = connectionUpgrade || value.toByteArray().toLower().contains("upgrade");
        }
    }
    if (length.value_or(0) > kLargestBody)
        return settle(Verdict::BodyTooLarge);
    // Ready for the next request on this connection, whose key is checked anew.
    m_head.clear();
    m_lineChecked = false;
    // An upgrade needs both headers and GET; otherwise the request is treated as an ordinary one
    // and screening goes on.
    if (upgrade && connectionUpgrade && isGet)
        return settle(Verdict::Upgrade);
    m_bodyLeft = length.value_or(0);
    m_passedOne = m_passedOne || m_bodyLeft == 0;
    return Verdict::Wait;
}

} // namespace talvorn
