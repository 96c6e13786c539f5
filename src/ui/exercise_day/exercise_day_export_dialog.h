// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/widgets/overlay_dialog.h"

#include <functional>

class QLineEdit;

namespace talvorn {

// "Übungstag exportieren" where no name field stands beside the button: the
// day's name first, then (Enter) the file dialog.
class ExerciseDayExportDialog : public OverlayDialog {
    Q_OBJECT
public:
    ExerciseDayExportDialog(QWidget* anchor, std::function<void(QString)> chosen);

    QLineEdit* nameField() const { return m_name; }
    QPushButton* continueButton() const { return m_continue; }

private:
    QLineEdit* m_name;
    QPushButton* m_continue;
};

} // namespace talvorn
