// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/confirm_dialog.h"

#include "core/async/detached.h"
#include "ui/theme/palette.h"
#include "ui/widgets/wrap_text.h"

#include <QPointer>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvorn {

// Asks a question and reports the answer in one of two ways. ask() awaits the dialog's result,
// while runOnConfirm() keeps the dialog open during an asynchronous action and closes it
// afterwards. Options::closeOnConfirm separates the two, and each helper overrides the caller's
// value. When confirm closes the dialog, done() runs before confirmed() is emitted.
ConfirmDialog::ConfirmDialog(QWidget* anchor, const Options& o) : OverlayDialog(anchor) {
    setTitle(o.title, o.iconName, o.iconColor);
    setDismissible(o.dismissible);
    m_message = new QLabel(contentWidget());
    WrapText::set(m_message, o.message);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = m_message->font();
    f.setPixelSize(15);
    m_message->setFont(f);
    contentLayout()->addWidget(m_message);
    setContentWidth(440);

    m_cancel = addAction(o.cancelText, ActionStyle::Text,
                         o.cancelColor.isValid() ? o.cancelColor : Palette::neutralGrey, Rejected);
    m_confirm = addAction(o.confirmText, o.confirmStyle, o.confirmColor);
    connect(m_confirm, &QPushButton::clicked, this, [this, close = o.closeOnConfirm] {
        if (close)
            done(Accepted);
        Q_EMIT confirmed();
    });
    // Starting on cancel means a key pressed too early does not confirm.
    setInitialFocus(m_cancel);
}

QCoro::Task<bool> ConfirmDialog::ask(QWidget* anchor, Options options) {
    // Without this, confirming would not call done() and the await below would go on waiting.
    options.closeOnConfirm = true;
    auto* dialog = new ConfirmDialog(anchor, options);
    const int result = co_await dialog->exec();
    co_return result == Accepted;
}

namespace {
// Parameters are taken by value so that they live in the coroutine's frame; `action` must outlast
// the task it returns, which may use its captures. The QPointer turns null if the dialog is
// deleted meanwhile.
QCoro::Task<> runThenClose(QPointer<ConfirmDialog> dialog, std::function<QCoro::Task<>()> action,
                           std::function<void(const QString&)> onError) {
    try {
        co_await action();
    } catch (...) {
        if (onError)
            onError(currentExceptionText());
    }
    // Reached after a failure too, so the result is Accepted either way.
    if (dialog)
        dialog->done(OverlayDialog::Accepted);
}
} // namespace

ConfirmDialog* ConfirmDialog::runOnConfirm(QWidget* anchor, Options options,
                                           std::function<QCoro::Task<>()> action,
                                           std::function<void(const QString& error)> onError) {
    options.closeOnConfirm = false;
    auto* dialog = new ConfirmDialog(anchor, options);
    connect(dialog, &ConfirmDialog::confirmed, dialog, [dialog, action, onError] {
        // Keeps a second click from starting the action again while it runs.
        dialog->confirmButton()->setEnabled(false);
        startDetached(runThenClose(QPointer<ConfirmDialog>(dialog), action, onError));
    });
    dialog->open();
    return dialog;
}

} // namespace talvorn
