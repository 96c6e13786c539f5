// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace talvorn {

// Enter (and the keypad's Enter) presses the focused button, tool button,
// check row or segment, as Space does: operators move through the screens by
// keyboard and confirm with Enter. Installed once for the application.
class EnterActivation : public QObject {
    Q_OBJECT
public:
    // Safe to call for every window; only the first call installs.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace talvorn
