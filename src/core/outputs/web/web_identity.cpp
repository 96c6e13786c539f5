// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/web/web_identity.h"

#include <QRegularExpression>
#include <QUrl>

namespace talvorn::WebIdentity {

// Checks the contact text and builds the "User-Agent" from it. userAgent() runs the check itself,
// so callers may pass an empty or unsuitable contact and get the product and version alone.
bool isValidContact(const QString& contact) {
    // The contact travels in a header: nothing that could end or bend it.
    static const QRegularExpression printable(QStringLiteral("^[!-~]{3,200}$"));
    // Parentheses enclose the contact in the header, so it may not hold any itself.
    if (!printable.match(contact).hasMatch() || contact.contains(QLatin1Char('(')) ||
        contact.contains(QLatin1Char(')')))
        return false;
    static const QRegularExpression mail(QStringLiteral(R"(^[^@/]+@[^@/]+\.[^@/.]+$)"));
    if (mail.match(contact).hasMatch())
        return true;
    // The host needs a dot, so an address on "localhost" is refused.
    const QUrl url(contact, QUrl::StrictMode);
    return url.isValid() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
           url.host().contains(QLatin1Char('.'));
}

QByteArray userAgent(const QString& contact) {
    QByteArray agent = QByteArrayLiteral("Talvorn/" TALVORN_VERSION);
    if (isValidContact(contact))
        agent += " (+" + contact.toLatin1() + ')';
    return agent;
}

} // namespace talvorn::WebIdentity
