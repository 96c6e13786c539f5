// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace talvorn {

// A scroll area around a page is no Tab stop of its own: Tab goes from field
// to field, and the area follows the focus. Lists and text areas, which are
// scroll areas too, keep their focus. Installed once for the application.
class ScrollAreaFocus : public QObject {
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
