// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/scroll_area_focus.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>

namespace talvorn {

// Installs one event filter on the application that takes the focus policy from each QScrollArea
// as it is polished. Lists and text areas derive from QAbstractScrollArea instead, so the cast
// passes them by.
void ScrollAreaFocus::install() {
    static ScrollAreaFocus* installed = nullptr;
    // Without an application object nothing is recorded, so a later call can still install the
    // filter.
    if (installed || !qApp)
        return;
    installed = new ScrollAreaFocus(qApp);
    qApp->installEventFilter(installed);
}

bool ScrollAreaFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish)
        if (auto* area = qobject_cast<QScrollArea*>(watched))
            area->setFocusPolicy(Qt::NoFocus);
    return false;
}

} // namespace talvorn
