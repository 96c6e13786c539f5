// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/card_row.h"

#include "ui/theme/app_themes.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/theme_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <mutex>

namespace talvorn {

namespace {

// Builds a list row as a painted card on top of QAbstractButton: nested layouts hold the leading
// widget, the title row, the subtitle and the trailing widgets, and paintEvent() draws shadow,
// card, frame and focus ring behind them. The clickable flag steers mouse, keyboard, cursor and
// the role reported to assistive technology through a factory that the first row installs.
// setTitle() writes both the button's text and the visible label, so setText() alone would leave
// the label behind.
const int kMargin = 6; // room for the shadow around the card
const qreal kRadius = 10;

// Clickable rows read as buttons with a press action, plain rows as list items.
class CardRowAccessible : public QAccessibleWidget {
public:
    explicit CardRowAccessible(CardRow* row)
        : QAccessibleWidget(row, row->isClickable() ? QAccessible::Button : QAccessible::ListItem) {}

    CardRow* row() const { return static_cast<CardRow*>(widget()); }

    // Worked out on each call, because setClickable() may change the row after this object was
    // made.
    QAccessible::Role role() const override {
        return row()->isClickable() ? QAccessible::Button : QAccessible::ListItem;
    }
    QString text(QAccessible::Text t) const override {
        // A name set explicitly on the widget wins; the title only fills in for an empty one, as
        // the subtitle does for the description.
        if (t == QAccessible::Name && row()->accessibleName().isEmpty())
            return row()->title();
        if (t == QAccessible::Description && row()->accessibleDescription().isEmpty())
            return row()->subtitle();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        if (!row()->isClickable())
            return QAccessibleWidget::actionNames();
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override {
        if (actionName == pressAction() && row()->isClickable() && row()->isEnabled())
            row()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// Qt asks with the class name of the object and then of its base classes, so a class derived from
// CardRow gets this interface too unless another factory answers first. Null lets Qt go on asking.
QAccessibleInterface* cardRowFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("talvorn::CardRow") && object && object->isWidgetType())
        return new CardRowAccessible(static_cast<CardRow*>(object));
    return nullptr;
}

void installAccessibleFactory() {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(cardRowFactory); });
}

} // namespace

CardRow::CardRow(QWidget* parent) : QAbstractButton(parent) {
    installAccessibleFactory();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_layout = new QHBoxLayout(this);
    // The painted card is kMargin smaller than the widget on each side, so that is added to the
    // inner padding: on the left 6 + 14 = 20 pixels.
    m_layout->setContentsMargins(kMargin + 14, kMargin + 10, kMargin + 10, kMargin + 10);
    m_layout->setSpacing(14);
    m_leading = new QHBoxLayout;
    m_layout->addLayout(m_leading);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_titleRow = new QHBoxLayout;
    m_titleRow->setSpacing(6);
    m_title = new ElidedLabel(QString(), this);
    QFont tf = m_title->font();
    tf.setPixelSize(16);
    m_title->setFont(tf);
    m_titleRow->addWidget(m_title, 1);
    texts->addLayout(m_titleRow);
    m_subtitle = new ElidedLabel(QString(), this);
    QFont sf = m_subtitle->font();
    sf.setPixelSize(13);
    m_subtitle->setFont(sf);
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    m_subtitle->hide();
    texts->addWidget(m_subtitle);
    m_layout->addLayout(texts, 1);

    m_trailing = new QHBoxLayout;
    m_trailing->setSpacing(4);
    m_layout->addLayout(m_trailing);
}

void CardRow::setLeading(QWidget* widget) {
    widget->setParent(this);
    m_leading->addWidget(widget, 0, Qt::AlignVCenter);
}

void CardRow::setTitle(const QString& title) {
    setText(title);
    m_title->setFullText(title);
}

void CardRow::setBoldTitle(bool bold) {
    QFont f = m_title->font();
    f.setBold(bold);
    m_title->setFont(f);
}

// The row takes the widget over as its child and disposes of the one before; null just removes
// that. The widget must not be the present prefix, which is marked for deletion here.
void CardRow::setTitlePrefix(QWidget* widget) {
    if (m_titlePrefix) {
        m_titleRow->removeWidget(m_titlePrefix);
        m_titlePrefix->deleteLater();
    }
    m_titlePrefix = widget;
    if (widget) {
        widget->setParent(this);
        m_titleRow->insertWidget(0, widget, 0, Qt::AlignVCenter);
        widget->show();
    }
}

void CardRow::setSubtitle(const QString& subtitle) {
    m_subtitle->setFullText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void CardRow::setSubtitleColor(const QColor& color) {
    // Kept as well as applied, because showEvent() has to set it again after the theme's colours.
    m_subtitleColor = color;
    if (color.isValid())
        ThemeText::setColor(m_subtitle, color);
    else
        ThemeText::apply(m_subtitle);
}

void CardRow::showEvent(QShowEvent* event) {
    // Rows are built before they join their window: colours come now.
    ThemeText::apply(this);
    if (m_subtitleColor.isValid())
        ThemeText::setColor(m_subtitle, m_subtitleColor);
    QAbstractButton::showEvent(event);
}

QString CardRow::subtitle() const {
    return m_subtitle->fullText();
}
QLabel* CardRow::subtitleLabel() const {
    return m_subtitle;
}

void CardRow::addTrailing(QWidget* widget) {
    widget->setParent(this);
    m_trailing->addWidget(widget, 0, Qt::AlignVCenter);
}

void CardRow::setClickable(bool clickable) {
    m_clickable = clickable;
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void CardRow::setFrameColor(const QColor& color) {
    m_frameColor = color;
    update();
}

void CardRow::setElevation(int elevation) {
    m_elevation = elevation;
    update();
}

// The card itself is at least 64 pixels high, which makes the widget 64 + 12 = 76. With the Fixed
// vertical policy, layouts give the row exactly this height.
QSize CardRow::sizeHint() const {
    QSize s = m_layout->sizeHint();
    return QSize(qMax(s.width(), 200), qMax(s.height(), 64 + 2 * kMargin));
}

QSize CardRow::minimumSizeHint() const {
    return QSize(200, qMax(m_layout->minimumSize().height(), 64 + 2 * kMargin));
}

// QAbstractButton asks this for mouse presses and releases, so false turns the mouse off for a
// plain row and for the shadow margin. In a row 76 pixels high, y from 6 to 69 counts as a hit.
bool CardRow::hitButton(const QPoint& pos) const {
    return m_clickable && rect().adjusted(kMargin, kMargin, -kMargin, -kMargin).contains(pos);
}

void CardRow::keyPressEvent(QKeyEvent* event) {
    // The base class brings the Space key; Return and Enter are added for clickable rows.
    if (m_clickable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CardRow::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CardRow::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CardRow::paintEvent(QPaintEvent*) {
    const ThemeColors theme = AppThemes::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);

    // Soft shadow, deeper with the elevation.
    const int layers = qBound(1, m_elevation, 8);
    const int alphaBase = theme.dark ? 34 : 16;
    // Painted from the widest layer inwards, so the shadow darkens towards the card. In a light
    // theme elevation 2 gives two layers of alpha 16 / 2 + 2 = 10, elevation 8 eight layers of
    // alpha 4. Layer i reaches 0.2 * i above the card but 1.2 * i below it, as if lit from above.
    for (int i = layers; i >= 1; --i) {
        QPainterPath shadow;
        const qreal grow = i * 0.6;
        shadow.addRoundedRect(card.adjusted(-grow, -grow + i * 0.4, grow, grow + i * 0.6), kRadius + grow,
                              kRadius + grow);
        p.fillPath(shadow, QColor(0, 0, 0, alphaBase / layers + 2));
    }

    QPainterPath path;
    path.addRoundedRect(card, kRadius, kRadius);
    QColor fill = theme.card;
    // A dark card brightens and a light one darkens, more strongly while pressed than under the
    // pointer. Plain rows do not react.
    if (m_clickable && (m_hover || isDown()))
        fill = theme.dark ? fill.lighter(isDown() ? 125 : 112) : fill.darker(isDown() ? 110 : 104);
    p.fillPath(path, fill);

    if (m_frameColor.isValid()) {
        p.setPen(QPen(m_frameColor, 2));
        p.drawPath(path);
    }
    if (hasFocus()) {
        QPainterPath focusPath;
        // The ring lies 3 pixels outside the card and its pen adds 1 more, so it fits into the 6
        // pixels of kMargin and is not cut off.
        focusPath.addRoundedRect(card.adjusted(-3, -3, 3, 3), kRadius + 3, kRadius + 3);
        p.setPen(QPen(theme.primary, 2, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawPath(focusPath);
    }
}

} // namespace talvorn
