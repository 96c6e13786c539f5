// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/work_feedback.h"

#include <QLabel>
#include <QProgressBar>

namespace talvorn::WorkFeedback {

QProgressBar* busyBar(const QString& objectName, const QString& accessibleName, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    bar->setAccessibleName(accessibleName);
    // In Qt a range of 0 to 0 makes the bar a busy indicator, moving without any value being set.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(6);
    // An explicit hide also keeps the bar hidden when its parent is shown, so the caller has to
    // show it.
    bar->hide();
    return bar;
}

QLabel* resultLabel(const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->hide();
    return label;
}

} // namespace talvorn::WorkFeedback
