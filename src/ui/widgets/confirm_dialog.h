// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/overlay_dialog.h"

#include <functional>

class QLabel;

namespace talvorn {

// A question with a cancel and a confirm action.
class ConfirmDialog : public OverlayDialog {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QString iconName; // optional icon before the title
        QColor iconColor;
        QString message;
        QString cancelText;
        QColor cancelColor; // default: grey
        QString confirmText;
        QColor confirmColor; // default: the theme's primary red
        OverlayDialog::ActionStyle confirmStyle = OverlayDialog::ActionStyle::Filled;
        bool dismissible = true;
        // false: pressing confirm only emits confirmed(); the caller ends the dialog
        // (for actions that finish their work before the dialog closes).
        bool closeOnConfirm = true;
    };

    ConfirmDialog(QWidget* anchor, const Options& options);

    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* messageLabel() const { return m_message; }

    // Shows the question and answers true only for the confirm action.
    static QCoro::Task<bool> ask(QWidget* anchor, Options options);
    // Shows the question; confirming disables the confirm action, runs `action`
    // and closes the dialog when it has ended. A failure goes to `onError`.
    static ConfirmDialog* runOnConfirm(QWidget* anchor, Options options,
                                       std::function<QCoro::Task<>()> action,
                                       std::function<void(const QString& error)> onError);

Q_SIGNALS:
    void confirmed();

private:
    QLabel* m_message;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
};

} // namespace talvorn
