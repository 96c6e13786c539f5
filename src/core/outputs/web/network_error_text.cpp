// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/web/network_error_text.h"

#include "core/text/utf8_text.h"

namespace talvorn::NetworkErrorText {

// Turns Qt's network error codes into short German texts for users, folding codes that share a
// message into one case. The result depends on the code alone: no server text, HTTP status or
// address enters it. The switch has no default label, so a compiler that checks enum switches can
// point out an enumerator without a case.
QString of(QNetworkReply::NetworkError error) {
    using E = QNetworkReply::NetworkError;
    switch (error) {
    case E::NoError:
        return S("Kein Fehler");
    case E::ConnectionRefusedError:
        return S("Verbindung abgelehnt");
    case E::RemoteHostClosedError:
        return S("Verbindung vom Server beendet");
    case E::HostNotFoundError:
        return S("Server nicht gefunden");
    case E::TimeoutError:
        return S("Zeitüberschreitung");
    // Qt sets this code when abort() or close() ends a request early, so a download that the
    // program stopped itself reads as cancelled, not as a network fault.
    case E::OperationCanceledError:
        return S("Anfrage abgebrochen");
    case E::SslHandshakeFailedError:
    case E::UnknownContentError:
        return S("Sichere Verbindung fehlgeschlagen");
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::BackgroundRequestNotAllowedError:
        return S("Netzwerk nicht verfügbar");
    case E::TooManyRedirectsError:
    case E::InsecureRedirectError:
        return S("Zu viele oder unsichere Weiterleitungen");
    case E::ProxyConnectionRefusedError:
    case E::ProxyConnectionClosedError:
    case E::ProxyNotFoundError:
    case E::ProxyTimeoutError:
    case E::UnknownProxyError:
        return S("Proxy nicht erreichbar");
    case E::ProxyAuthenticationRequiredError:
        return S("Proxy verlangt eine Anmeldung");
    case E::ContentAccessDenied:
    case E::ContentOperationNotPermittedError:
        return S("Zugriff verweigert");
    case E::ContentNotFoundError:
        return S("Adresse nicht gefunden");
    case E::AuthenticationRequiredError:
        return S("Anmeldung erforderlich");
    case E::ContentReSendError:
    case E::ContentConflictError:
    case E::ContentGoneError:
        return S("Inhalt nicht mehr verfügbar");
    case E::InternalServerError:
    case E::OperationNotImplementedError:
    case E::ServiceUnavailableError:
    case E::UnknownServerError:
        return S("Fehler beim Server");
    case E::ProtocolUnknownError:
    case E::ProtocolInvalidOperationError:
    case E::ProtocolFailure:
        return S("Protokoll nicht unterstützt");
    // Leaves the switch for the general text below, which also catches a value that has no case
    // here.
    case E::UnknownNetworkError:
        break;
    }
    return S("Netzwerkfehler");
}

} // namespace talvorn::NetworkErrorText
