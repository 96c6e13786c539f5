// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/hall_display/hall_refusal.h"

namespace talvorn::HallRefusal {

namespace {

// Builds a complete refusal as raw bytes, for a connection that is closed without the HTTP server
// answering. answer() chooses the body first, because the headers depend on it: the content
// headers appear only with a body, and the length is taken from it. This text is the one sentence
// shown on the 403 page.
const char* const kLinkInvalid =
    "Link ungültig oder abgelaufen – neuen Link in Talvorn unter Einstellungen → Hallenanzeige holen";

QByteArray forbiddenPage() {
    return QByteArray("<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                      "<title>Hallenanzeige</title>"
                      "<style>body{font-family:sans-serif;margin:2em;font-size:1.4em}</style>"
                      "</head><body><p>") +
           kLinkInvalid + "</p></body></html>\n";
}

QByteArray reason(int status) {
    switch (status) {
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    // Any other status still gives a well-formed status line, with an empty body.
    default:
        return "Error";
    }
}

} // namespace

QByteArray answer(int status) {
    const QByteArray body = status == 403 ? forbiddenPage() : QByteArray();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    // The policy forbids loading anything and running scripts; only the page's own inline style is
    // let through.
    if (!body.isEmpty())
        head += "Content-Type: text/html; charset=utf-8\r\n"
                "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'\r\n"
                "X-Content-Type-Options: nosniff\r\n"
                "Referrer-Policy: no-referrer\r\n";
    // size() counts bytes, as Content-Length requires: "ü" counts as two in UTF-8. The length is
    // sent even when it is 0, so the client knows that no body follows. no-store keeps a browser
    // from showing a stored refusal later.
    head += "Cache-Control: no-store\r\nContent-Length: " + QByteArray::number(body.size()) +
            "\r\nConnection: close\r\n\r\n";
    return head + body;
}

} // namespace talvorn::HallRefusal
