// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/error_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace talvorn {

// Shows one centred label that fills the page; layout and label are children of the page and die
// with it.
ErrorPage::ErrorPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Fehler."), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

} // namespace talvorn
