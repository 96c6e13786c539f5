/*
 * Builds plain pages from layouts and labels alone, with no state to keep after construction.
 */
#include "ui/app/placeholder_page.h"

#include "ui/widgets/screen_title_bar.h"

#include <QLabel>
#include <QVBoxLayout>

namespace talvorn {

PlaceholderPage::PlaceholderPage(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    // Without margins the title bar reaches the edges of the page.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ScreenTitleBar(title, this));
    // Takes the remaining height, which holds the bar at the top.
    layout->addStretch(1);
}

ErrorPage::ErrorPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Fehler."), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

} // namespace talvorn
