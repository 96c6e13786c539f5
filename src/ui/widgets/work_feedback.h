// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

namespace talvorn::WorkFeedback {

// A thin running bar for work that reports no steps, hidden until it starts.
QProgressBar* busyBar(const QString& objectName, const QString& accessibleName, QWidget* parent);
// The line that tells how the work ended, hidden until it has.
QLabel* resultLabel(const QString& objectName, QWidget* parent);

} // namespace talvorn::WorkFeedback
