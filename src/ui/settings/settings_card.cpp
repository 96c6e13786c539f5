// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/settings_card.h"

#include "core/text/utf8_text.h"
#include "ui/theme/app_themes.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/icon_glyph.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/theme_text.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Draws a collapsible card and turns input on its head into actions. A click reaches
// SettingsCard::setExpanded, which builds the body through createBody on the first opening, later
// only shows or hides it, and passes the state back to the head for its arrow and spoken
// description. Moves are not carried out here: keys and the context menu emit moveRequested with
// -1 for up and 1 for down, which the card forwards, and a mouse drag carries the card's id as
// MIME data to the widget it is dropped on.
const char* const kMoveUp = "Nach oben verschieben";
const char* const kMoveDown = "Nach unten verschieben";
const char* const kOpened = "geöffnet";
const char* const kClosed = "geschlossen";
const char* const kMoveHint = "Alt+Pfeil hoch/runter verschiebt die Karte";

const qreal kRadius = 10;

} // namespace

SettingsCardHead::SettingsCardHead(const QString& cardId, const QString& iconName, const QString& title,
                                   QWidget* parent)
    : QAbstractButton(parent), m_cardId(cardId) {
    setObjectName(QStringLiteral("cardHead"));
    setText(title);
    // Named as shown: the button text would take "&" for a shortcut mark and drop it.
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 14, 12);
    layout->setSpacing(16);
    // Glyphs of the icon font are pictures: their ligature names are not read out.
    m_icon = new IconGlyph(iconName, 28, {}, this);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new ElidedLabel(title, this);
    QFont tf = titleLabel->font();
    tf.setPixelSize(16);
    tf.setBold(true);
    titleLabel->setFont(tf);
    texts->addWidget(titleLabel);
    m_subtitle = new ElidedLabel(QString(), this);
    QFont sf = m_subtitle->font();
    sf.setPixelSize(13);
    m_subtitle->setFont(sf);
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(m_subtitle);
    layout->addLayout(texts, 1);

    m_arrow = new IconGlyph(QStringLiteral("expand_more"), 26, {}, this);
    m_arrow->setForegroundRole(QPalette::WindowText);
    layout->addWidget(m_arrow, 0, Qt::AlignVCenter);
    m_busy = new BusyIndicator(this);
    m_busy->setFixedSize(26, 26);
    m_busy->hide();
    layout->addWidget(m_busy, 0, Qt::AlignVCenter);
    updateDescription();
}

void SettingsCardHead::setSubtitle(const QString& subtitle) {
    m_subtitle->setFullText(subtitle);
    updateDescription();
}

QString SettingsCardHead::subtitle() const {
    return m_subtitle->fullText();
}

void SettingsCardHead::setExpanded(bool expanded) {
    m_expanded = expanded;
    m_arrow->setText(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
    updateDescription();
}

// Indicator and arrow are neighbours in the layout and a hidden widget takes no room there, so one
// takes the place of the other.
void SettingsCardHead::setBusy(bool busy) {
    m_busy->setVisible(busy);
    m_arrow->setVisible(!busy);
}

bool SettingsCardHead::isBusy() const {
    // Asks for the head's own hide flag: isVisible() would also be false while a parent is hidden
    // and so would lose the busy state of a card in a closed window.
    return !m_busy->isHidden();
}

void SettingsCardHead::setMovable(bool up, bool down) {
    m_canMoveUp = up;
    m_canMoveDown = down;
}

// Has to run after each change of the subtitle or the open state, as the text holds both. A closed
// card with the subtitle "3 Kanäle" reads "3 Kanäle, geschlossen. Alt+Pfeil hoch/runter verschiebt
// die Karte".
void SettingsCardHead::updateDescription() {
    setAccessibleDescription(subtitle() + QStringLiteral(", ") + (m_expanded ? S(kOpened) : S(kClosed)) +
                             QStringLiteral(". ") + S(kMoveHint));
}

void SettingsCardHead::showEvent(QShowEvent* event) {
    ThemeText::apply(this);
    const ThemeColors c = AppThemes::of(this);
    m_icon->setStyleSheet(QStringLiteral("color: %1;").arg(c.primary.name()));
    QAbstractButton::showEvent(event);
}

void SettingsCardHead::paintEvent(QPaintEvent*) {
    if (!hasFocus() && !underMouse())
        return;
    const ThemeColors c = AppThemes::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The focus pen is 2 pixels wide and reaches 1 pixel to each side of the path; the inset of 1
    // keeps the ring from being cut off at the widget's edge.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
    // Nearly transparent, so the ground painted by the card stays visible below the head.
    p.fillPath(path, c.dark ? QColor(255, 255, 255, 14) : QColor(0, 0, 0, 10));
    if (hasFocus()) {
        p.setPen(QPen(c.primary, 2));
        p.drawPath(path);
    }
}

void SettingsCardHead::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::AltModifier &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        // Sent whatever setMovable was told: Alt+Up on the first card still emits -1, and the
        // receiver decides what happens at the ends.
        Q_EMIT moveRequested(event->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Emits clicked just as a mouse press does, so the keys open and close the card through
        // the same connection.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SettingsCardHead::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->position().toPoint();
    QAbstractButton::mousePressEvent(event);
}

void SettingsCardHead::mouseMoveEvent(QMouseEvent* event) {
    // Horizontal and vertical way are added: with a start distance of 10, moving 6 right and 4
    // down begins a drag, while 5 and 4 is still part of a click. The way is measured from
    // m_pressPos, which each left press sets anew.
    if (!(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance()) {
        QAbstractButton::mouseMoveEvent(event);
        return;
    }
    // A drag is no press: the card stays as it is.
    setDown(false);
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(kMimeType, m_cardId.toUtf8());
    drag->setMimeData(mime);
    QWidget* card = parentWidget();
    // Taken from the card and not from the head, because the card paints the ground. The head lies
    // at the card's top left corner, so a rectangle of the head's size cuts out just the head, and
    // a position within the head also fits as the hot spot.
    const QPixmap image = card->grab(QRect(QPoint(0, 0), size()));
    drag->setPixmap(image);
    drag->setHotSpot(event->position().toPoint());
    // Returns only when the drag has ended. The result is not used, since the drop target
    // announces the new place.
    drag->exec(Qt::MoveAction);
}

void SettingsCardHead::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* up = menu.addAction(MaterialIcon::icon(QStringLiteral("arrow_upward"), AppThemes::of(this).text),
                                 S(kMoveUp));
    up->setEnabled(m_canMoveUp);
    QAction* down = menu.addAction(
        MaterialIcon::icon(QStringLiteral("arrow_downward"), AppThemes::of(this).text), S(kMoveDown));
    down->setEnabled(m_canMoveDown);
    // Gives null when the menu is closed without a choice; that equals neither action, so nothing
    // is emitted.
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == up)
        Q_EMIT moveRequested(-1);
    else if (chosen == down)
        Q_EMIT moveRequested(1);
}

SettingsCard::SettingsCard(const QString& id, const QString& iconName, const QString& title,
                           const QString& subtitle, QWidget* parent)
    : QFrame(parent), m_id(id) {
    setObjectName(id);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_head = new SettingsCardHead(id, iconName, title, this);
    m_head->setSubtitle(subtitle);
    m_layout->addWidget(m_head);
    // Flips the card's own m_expanded, so a click stays right after setExpanded was called from
    // code.
    connect(m_head, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });
    connect(m_head, &SettingsCardHead::moveRequested, this, &SettingsCard::moveRequested);
}

QString SettingsCard::title() const {
    return m_head->text();
}

void SettingsCard::setExpanded(bool expanded) {
    // Closing a card that was never opened builds nothing, and a second opening finds the body in
    // place, so the contents of its controls survive folding.
    if (expanded && !m_body) {
        m_body = createBody();
        m_body->setParent(this);
        m_body->setObjectName(QStringLiteral("cardBody"));
        m_layout->addWidget(m_body);
        ThemeText::apply(m_body);
        followHeadInTabOrder();
    }
    m_expanded = expanded;
    if (m_body)
        m_body->setVisible(expanded);
    m_head->setExpanded(expanded);
}

void SettingsCard::followHeadInTabOrder() {
    if (!m_body)
        return;
    // Made after every card's head, the body's controls would come after the
    // last card in the order of Tab (and rows added later after those): they
    // follow their own head instead, in the order the body holds them.
    QWidget* previous = m_head;
    // With the controls A, a label and B, the links made are head to A and A to B: the label takes
    // no Tab focus and is passed over. A control with a focus proxy is left out because the proxy
    // receives the focus in its place.
    for (QWidget* control : m_body->findChildren<QWidget*>()) {
        // A drop-down's list lives in a window of its own.
        if (!(control->focusPolicy() & Qt::TabFocus) || control->focusProxy() ||
            control->window() != window())
            continue;
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

void SettingsCard::paintEvent(QPaintEvent*) {
    const ThemeColors c = AppThemes::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Half a pixel of inset puts the 1 pixel pen on the middle of a pixel row, so the straight
    // edges of the outline come out sharp.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    p.fillPath(path, c.card);
    p.setPen(QPen(c.outline, 1));
    p.drawPath(path);
}

} // namespace talvorn
