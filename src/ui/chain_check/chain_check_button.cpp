// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/chain_check/chain_check_button.h"

#include "core/async/detached.h"
#include "core/text/utf8_text.h"
#include "ui/chain_check/chain_check_dialog.h"

namespace talvorn {

namespace {
// A push button that owns the way into the chain check: a click builds the dialog, shows it and
// starts its run() without waiting for the end.
const char* const kLabel = "Alarmkette prüfen";
const char* const kHint =
    "Probealarm über Drucker, Durchsage, Anzeigen und Funkstick, jeder Schritt bestätigt";
} // namespace

ChainCheckButton::ChainCheckButton(WindowContext& context, QWidget* parent)
    : QPushButton(S(kLabel), parent), m_context(context) {
    setObjectName(QStringLiteral("checkAlarmChain"));
    setAccessibleName(S(kLabel));
    setToolTip(S(kHint));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, &ChainCheckButton::start);
}

ChainCheckDialog* ChainCheckButton::dialog() const {
    return m_dialog;
}

void ChainCheckButton::start() {
    // What counts is that the dialog exists, not that its probe still runs: a finished one left
    // open is only raised.
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    auto* dialog = new ChainCheckDialog(m_context, window());
    // Closing deletes the dialog, which clears m_dialog, so the next click starts afresh.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    dialog->show();
    startDetached(dialog->run());
}

} // namespace talvorn
