// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/speech/announcement_audition.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/text/utf8_text.h"
#include "ui/widgets/snack_bar.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

namespace talvorn {

namespace {
// Sends an audition request to the master and turns its answer, or an exception from the call,
// into one snack bar message and a bool. The incident variant only wraps the id in an argument
// object and passes a fixed success text.
const char* const kNoAnswer = "Das Hauptfenster antwortet nicht.";
const char* const kHearingIncident = "Die Durchsage wird vorgehört (ohne Gong, ohne Alarm).";
} // namespace

QCoro::Task<bool> auditionAnnouncement(WindowContext& context, QWidget* anchor, QJsonObject argument,
                                       QString heardText) {
    // The anchor widget can be deleted while the master is answering, so it is checked again
    // before the snack bar is shown.
    QPointer<QWidget> self(anchor);
    QString message;
    bool taken = false;
    try {
        const QJsonObject answer =
            (co_await context.port().invoke(WindowFacility::kMasterId,
                                            QString(WindowMethod::kAuditionAnnouncement), argument))
                .toObject();
        // An answer that is no object, or lacks the accepted key, reads as false and so counts as
        // refused.
        taken = answer.value(WindowKey::kAccepted).toBool();
        message = taken ? heardText : answer.value(WindowKey::kError).toString();
    } catch (...) {
        // A failed call ends here and leaves taken false, so callers get false instead of an
        // exception.
        qDebug().noquote() << S("[Durchsage] Vorhören fehlgeschlagen: ") + currentExceptionText();
        message = S(kNoAnswer);
    }
    if (self)
        SnackBar::show(self, message);
    co_return taken;
}

QCoro::Task<bool> auditionIncidentAnnouncement(WindowContext& context, QWidget* anchor, QString incidentId) {
    co_return co_await auditionAnnouncement(context, anchor, jsonObject(WindowKey::kIncidentId, incidentId),
                                            S(kHearingIncident));
}

} // namespace talvorn
