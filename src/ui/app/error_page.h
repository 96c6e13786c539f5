// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace talvorn {

// The page for an unknown window type: only the centred text "Fehler.".
class ErrorPage : public QWidget {
    Q_OBJECT
public:
    explicit ErrorPage(QWidget* parent = nullptr);
};

} // namespace talvorn
