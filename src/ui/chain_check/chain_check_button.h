// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QPushButton>

namespace talvorn {

class ChainCheckDialog;
class WindowContext;

// "Alarmkette prüfen": opens the result dialog and starts the probe; while one
// runs, a second press brings its dialog to the front.
class ChainCheckButton : public QPushButton {
    Q_OBJECT
public:
    explicit ChainCheckButton(WindowContext& context, QWidget* parent = nullptr);

    ChainCheckDialog* dialog() const;

private:
    void start();

    WindowContext& m_context;
    QPointer<ChainCheckDialog> m_dialog;
};

} // namespace talvorn
