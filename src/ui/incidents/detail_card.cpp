// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/incidents/detail_card.h"

#include "ui/theme/app_themes.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace talvorn {

// Draws a section with a heading, a divider and a body layout that starts empty. The constructor
// stacks them in that order, subclasses add their rows through body(), and paintEvent() fills the
// rounded background behind the child widgets.
DetailCard::DetailCard(const QString& title, QWidget* parent) : QFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 18);
    layout->setSpacing(10);
    m_heading = new QLabel(title, this);
    m_heading->setWordWrap(true);
    QFont f = m_heading->font();
    f.setPixelSize(20);
    f.setBold(true);
    m_heading->setFont(f);
    layout->addWidget(m_heading);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    layout->addWidget(divider);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_body);
}

void DetailCard::setTitle(const QString& title) {
    m_heading->setText(title);
}

void DetailCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half pixel inset keeps the antialiased edge inside the widget: at a width of 100 the
    // shape runs from 0.5 to 99.5.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(path, AppThemes::of(this).card);
}

} // namespace talvorn
