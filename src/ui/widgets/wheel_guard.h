// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace talvorn {

// The mouse wheel changes a drop-down, number or date field only while that
// field has the keyboard focus; otherwise the wheel scrolls the page under it,
// so that a value is never changed unnoticed while a form is scrolled.
// Installed once for the application.
class WheelGuard : public QObject {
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
