// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/screen_title_bar.h"

#include "ui/theme/app_themes.h"
#include "ui/widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace talvorn {

// Lays out a bar of fixed height as a leading area, a title that takes the spare width and a
// trailing area, and paints its own background. The colours are those given to setColors or, until
// then, the theme's, read again at each show. Both ways run through applyColors, which keeps them
// for paintEvent and puts the text colour into the title's palette.
ScreenTitleBar::ScreenTitleBar(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("screenTitleBar"));
    setFixedHeight(56);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(12, 0, 12, 0);
    m_layout->setSpacing(8);
    m_leading = new QHBoxLayout;
    m_trailing = new QHBoxLayout;
    m_trailing->setSpacing(4);
    // User text (a keyword) in the title never widens the window: it is cut.
    m_title = new ElidedLabel(title, this);
    QFont f = m_title->font();
    f.setPixelSize(20);
    f.setBold(true);
    m_title->setFont(f);
    m_layout->addLayout(m_leading);
    m_layout->addWidget(m_title, 1);
    m_layout->addLayout(m_trailing);
    setAccessibleName(title);
}

void ScreenTitleBar::setTitle(const QString& title) {
    m_title->setFullText(title);
    setAccessibleName(title);
}

QString ScreenTitleBar::title() const {
    return m_title->fullText();
}

void ScreenTitleBar::setColors(const QColor& background, const QColor& foreground) {
    m_background = background;
    m_foreground = foreground;
    // From here on applyColors no longer asks the theme; nothing in the class clears this flag.
    m_customColors = true;
    applyColors();
}

void ScreenTitleBar::addTrailing(QWidget* widget) {
    m_trailing->addWidget(widget);
}
void ScreenTitleBar::addLeading(QWidget* widget) {
    m_leading->addWidget(widget);
}

void ScreenTitleBar::setTitleWidget(QWidget* widget) {
    // The new widget takes over the title's place and stretch. The label stays in the layout,
    // hidden and without taking room, so setTitle() and title() go on working with it.
    const int at = m_layout->indexOf(m_title);
    m_title->hide();
    widget->setParent(this);
    m_layout->insertWidget(at, widget, 1);
}

void ScreenTitleBar::applyColors() {
    if (!m_customColors) {
        const ThemeColors c = AppThemes::of(this);
        m_background = c.appBar;
        m_foreground = c.appBarText;
    }
    QPalette p = m_title->palette();
    p.setColor(QPalette::WindowText, m_foreground);
    m_title->setPalette(p);
    update();
}

void ScreenTitleBar::showEvent(QShowEvent* event) {
    // Without setColors both colours are invalid until this first runs, so it has to come before
    // the first paint.
    applyColors();
    QWidget::showEvent(event);
}

void ScreenTitleBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_background);
    // Elevation 1: a faint line under the bar.
    p.fillRect(QRect(0, height() - 1, width(), 1), QColor(0, 0, 0, 60));
}

} // namespace talvorn
