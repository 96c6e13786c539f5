// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workspace/unit_status_panel.h"

#include "core/platform/clock.h"
#include "core/text/utf8_text.h"
#include "ui/theme/app_themes.h"
#include "ui/widgets/chip.h"
#include "ui/widgets/fit_label.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/status_age_chip.h"
#include "ui/widgets/theme_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <mutex>

namespace talvorn {

namespace {
// Shows the units of an incident as rows and turns mouse, keyboard, menu and accessibility input
// into requests to set a status or release a unit. The rows only emit signals with their unit id,
// the panel passes them on, and a changed unit appears with the next setUnits(). That call keeps
// the rows if what they show is unchanged; otherwise it builds them anew and brings back the mark,
// the focus and the marked row's place in view. m_rows and m_shown match by index, which the age
// update relies on.
const char* const kRelease = "Freigeben";
const char* const kSetStatus = "Status setzen …";

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: rgba(128, 128, 128, 90);"));
    return line;
}

// A row reads as a button that opens the status choice; its release action is a button of its own.
class UnitStatusRowAccessible : public QAccessibleWidget {
public:
    explicit UnitStatusRowAccessible(QWidget* row) : QAccessibleWidget(row, QAccessible::Button) {}

    // The press action is put ahead of those the base class offers; doAction() has to handle it,
    // as the base class knows nothing of tapped().
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override {
        // The cast holds because unitRowFactory() creates this interface for UnitStatusRow objects
        // only.
        auto* row = static_cast<UnitStatusRow*>(widget());
        if (actionName == pressAction() && row->isEnabled())
            Q_EMIT row->tapped(row->unitId());
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// Qt asks the installed factories by class name, so the comparison uses the name with its
// namespace, as the meta-object reports it. Null for any other class leaves the object to the
// other factories.
QAccessibleInterface* unitRowFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("talvorn::UnitStatusRow") && object && object->isWidgetType())
        return new UnitStatusRowAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

// Compares what a row is built from, position by position: the same units in another order count
// as different. A new status time alone does not, so the rows survive it and only their ages are
// refreshed.
bool sameRows(const QList<Unit>& a, const QList<Unit>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].callsign != b[i].callsign || a[i].currentStatus != b[i].currentStatus)
            return false;
    return true;
}
} // namespace

UnitStatusRow::UnitStatusRow(const Unit& unit, Clock& clock, QWidget* parent)
    : QWidget(parent), m_unitId(unit.id), m_clock(clock) {
    // Accessibility factories belong to the whole process, so the first row created registers this
    // one for all later rows.
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(unitRowFactory); });
    setObjectName(unit.id);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(unit.callsign);
    setAccessibleDescription(label(unit.currentStatus));
    setToolTip(unit.callsign + QStringLiteral(" – Status %1 ").arg(statusNumber(unit.currentStatus)) +
               label(unit.currentStatus));
    setMinimumHeight(48);
    auto* row = new QVBoxLayout(this);
    row->setContentsMargins(16, 4, 4, 6);
    row->setSpacing(2);
    // Units are told apart by their call signs: shown whole, on up to three
    // lines (beside the widest chip) and in a smaller font if need be, cut only
    // when even that fails.
    m_callsign = new FitLabel(unit.callsign, 15, 12, 3, this);
    m_chip = new Chip(label(unit.currentStatus), this);
    m_chip->setObjectName(QStringLiteral("statusChip"));
    m_chip->setColors(color(unit.currentStatus), Qt::white);
    // Reached by the Delete key and the context menu: one Tab stop per unit.
    m_release = new IconButton(QStringLiteral("link_off"), S(kRelease), this);
    m_release->setObjectName(QStringLiteral("releaseUnit"));
    m_release->setFocusPolicy(Qt::NoFocus);
    // Small, so that the call sign keeps its room beside the widest status chip.
    m_release->setFixedSize(26, 26);
    m_release->setIconSize(QSize(18, 18));
    connect(m_release, &QAbstractButton::clicked, this, [this] { Q_EMIT releaseRequested(m_unitId); });
    // The age and the release button take a line of their own, so the call sign
    // keeps its room beside the widest status chip even in a wider font.
    m_age = new StatusAgeChip(this);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(4);
    top->addWidget(m_callsign, 1);
    top->addWidget(m_chip);
    row->addLayout(top);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(m_age, 0, Qt::AlignLeft | Qt::AlignVCenter);
    bottom->addStretch(1);
    bottom->addWidget(m_release);
    row->addLayout(bottom);
}

// The hold callback captures this, so a pending timer must not outlive the row. The clock is held
// by reference and must still exist here.
UnitStatusRow::~UnitStatusRow() {
    stopHold();
}

// Times the long press with at most one timer per row, as an earlier one is cancelled first. When
// it fires, m_held is set before the signal goes out, so the mouse release that follows does not
// count as a tap as well.
void UnitStatusRow::startHold() {
    stopHold();
    m_holdTimer = m_clock.startTimer(std::chrono::milliseconds(kLongPressMs), [this] {
        // The timer is spent; clearing its id keeps stopHold() from cancelling it afterwards.
        m_holdTimer = 0;
        if (!m_pressed)
            return;
        m_held = true;
        Q_EMIT longPressed(m_unitId);
    });
}

void UnitStatusRow::stopHold() {
    if (m_holdTimer)
        m_clock.cancelTimer(m_holdTimer);
    m_holdTimer = 0;
}

// The full text, even where the label had to cut what it paints.
QString UnitStatusRow::callsign() const {
    return m_callsign->fullText();
}

void UnitStatusRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_held = false;
    startHold();
    update();
}

void UnitStatusRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    stopHold();
    update();
    // A tap is a short press that ends inside the row. Held for kLongPressMs, the press has
    // already emitted longPressed(); letting go outside the row drops the tap.
    if (!m_held && rect().contains(event->position().toPoint()))
        Q_EMIT tapped(m_unitId);
}

void UnitStatusRow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Q_EMIT tapped(m_unitId);
        return;
    case Qt::Key_Delete:
        Q_EMIT releaseRequested(m_unitId);
        return;
    default:
        // Keys not handled above must reach the base class, which ignores them so that they travel
        // on to the parent widgets.
        QWidget::keyPressEvent(event);
    }
}

void UnitStatusRow::contextMenuEvent(QContextMenuEvent* event) {
    // popup() does not block, so the units can change while the menu is open. As a child of the
    // row, the menu then goes with it when setUnits() replaces the rows; otherwise it deletes
    // itself on closing.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString id = m_unitId;
    menu->addAction(S(kSetStatus), this, [this, id] { Q_EMIT tapped(id); });
    menu->addAction(S(kRelease), this, [this, id] { Q_EMIT releaseRequested(id); });
    menu->popup(event->globalPos());
}

void UnitStatusRow::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void UnitStatusRow::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void UnitStatusRow::setSelected(bool selected) {
    m_selected = selected;
    update();
}

void UnitStatusRow::paintEvent(QPaintEvent*) {
    if (!m_hovered && !m_pressed && !hasFocus() && !m_selected)
        return;
    const ThemeColors c = AppThemes::of(this);
    QPainter p(this);
    // Painted from the bottom up: the selection ground with its 4 pixel bar, then the tint, then
    // the focus frame. A selected row under the pointer therefore shows both colours.
    if (m_selected) {
        p.fillRect(rect(), c.selection);
        p.fillRect(QRect(0, 0, 4, height()), c.primary);
    }
    // Out of 255: a press tints about twice as strongly as hover or focus. The tint is white on
    // dark themes and black on light ones, so it stands out on either.
    const int alpha = m_pressed ? 40 : 18;
    if (m_hovered || m_pressed || hasFocus())
        p.fillRect(rect(), c.dark ? QColor(255, 255, 255, alpha) : QColor(0, 0, 0, alpha));
    if (hasFocus()) {
        p.setPen(QPen(c.primary, 1.5, Qt::DotLine));
        // Drawn one pixel inside, so that the 1.5 wide pen is not clipped at the row's edge.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

// The ticker's callback reads m_rows and m_shown. Both are declared before m_ticker, so they are
// constructed before it and destroyed after it; keep that order.
UnitStatusPanel::UnitStatusPanel(Clock& clock, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_ticker(clock, [this] { updateAges(); }) {
    setObjectName(QStringLiteral("unitPanel"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("unitHeading"));
    QFont hf = m_heading->font();
    hf.setPixelSize(18);
    hf.setBold(true);
    m_heading->setFont(hf);
    m_heading->setContentsMargins(16, 14, 16, 10);
    column->addWidget(m_heading);
    column->addWidget(divider(this));

    auto* scroll = m_scroll = new QScrollArea(this);
    // The body follows the viewport's width, so the rows fit the panel's fixed width instead of
    // needing the horizontal bar that is switched off below.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("unitList"));
    m_list = new QVBoxLayout(body);
    m_list->setContentsMargins(0, 4, 0, 4);
    m_list->setSpacing(0);
    // Takes the spare height and so holds the rows at the top. It must stay the last item, since
    // setUnits() inserts in front of it.
    m_list->addStretch(1);
    scroll->setWidget(body);
    // Lets the panel's ground show through (setWidget switches filling on).
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    column->addWidget(divider(this));

    m_request = new QPushButton(QStringLiteral("Nachfordern"), this);
    m_request->setObjectName(QStringLiteral("requestUnits"));
    m_request->setFlat(true);
    m_request->setCursor(Qt::PointingHandCursor);
    m_request->setMinimumHeight(48);
    m_request->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding-left: 16px; border: none;"
                       " font-size: 15px; }"
                       "QPushButton:hover { background: rgba(128, 128, 128, 40); }"));
    connect(m_request, &QPushButton::clicked, this, &UnitStatusPanel::requestUnits);
    column->addWidget(m_request);
    applyThemeColors();
    // With neither rows nor units, this writes the heading "Einsatzkräfte (0)" and gives the
    // ticker its empty start.
    setUnits({});
}

void UnitStatusPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyThemeColors();
}

void UnitStatusPanel::applyThemeColors() {
    // The window's theme is known only once the panel is in it.
    const ThemeColors c = AppThemes::of(this);
    m_request->setIcon(MaterialIcon::icon(QStringLiteral("add"), c.text, 22));
    // A new style sheet replaces the old one whole, so the layout and hover rules have to be
    // repeated along with the colour.
    m_request->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding-left: 16px; border: none;"
                       " font-size: 15px; color: %1; background: transparent; }"
                       "QPushButton:hover { background: rgba(128, 128, 128, 40); }")
            .arg(c.text.name()));
}

// Only stores the times; they reach the ticker with the next setUnits(). When both change, call
// this one first.
void UnitStatusPanel::setExpectedTimes(const ExpectedTimes& times) {
    m_times = times;
}

void UnitStatusPanel::updateAges() {
    // Read once for all rows, so that their ages refer to the same moment.
    const QDateTime now = m_clock.now();
    for (qsizetype i = 0; i < m_rows.size() && i < m_shown.size(); ++i)
        m_rows[i]->ageChip()->showAge(m_shown[i], m_ticker.rule(), now);
}

// Ends in one of three ways: the rows stay because they would look the same, nothing happens
// because the list was and is empty, or all rows are rebuilt. The heading is set ahead of these,
// so it is right in each case.
void UnitStatusPanel::setUnits(const QList<Unit>& units) {
    m_heading->setText(QStringLiteral("Einsatzkräfte (%1)").arg(units.size()));
    // Pushes arrive often and mostly change other incidents: keep the rows
    // (and a press under way) when nothing shown here changed.
    const auto followAges = qScopeGuard([this] {
        // Runs on every return below, when m_shown and m_rows match again. The ticker gets the new
        // units and times before the chips are redrawn with its rule.
        m_ticker.follow(m_shown, m_times);
        updateAges();
    });
    if (!m_rows.isEmpty() && sameRows(units, m_shown)) {
        m_shown = units; // an alarm or a status time may have changed
        return;
    }
    if (m_rows.isEmpty() && units.isEmpty())
        return;
    m_shown = units;
    // Asked before the rows are hidden, because hiding a focused widget moves the focus elsewhere.
    // The window's focus widget is known even while the window is inactive.
    const QWidget* focus = window() ? window()->focusWidget() : nullptr;
    const bool hadFocus = focus && isAncestorOf(focus);
    for (UnitStatusRow* row : std::as_const(m_rows)) {
        // Hidden at once so that old and new rows never show together, but deleted later, because
        // this call may come from within a signal of one of these rows.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (const Unit& u : units) {
        auto* row = new UnitStatusRow(u, m_clock, m_list->parentWidget());
        connect(row, &UnitStatusRow::tapped, this, [this](const QString& id) {
            // Marked before the signal goes out: a receiver may lead back into setUnits(), which
            // reads m_selectedId to restore the mark.
            select(id);
            Q_EMIT unitTapped(id);
        });
        // Forwarded signal to signal, so a long press leaves the mark where it was.
        connect(row, &UnitStatusRow::longPressed, this, &UnitStatusPanel::unitReleaseRequested);
        connect(row, &UnitStatusRow::releaseRequested, this, [this](const QString& id) {
            select(id);
            Q_EMIT unitReleaseRequested(id);
        });
        // In front of the stretch: with the stretch alone count() is 1 and the first row goes to
        // index 0, the next to 1. Old rows awaiting deletion still count, which leaves the new
        // ones behind them in the right order.
        m_list->insertWidget(m_list->count() - 1, row);
        ThemeText::apply(row);
        m_rows.append(row);
    }
    // A released unit's row is gone: the focus stays in the panel rather than
    // falling to the window's next control (the back arrow, where Enter leaves).
    const bool selectedShown = std::any_of(m_rows.cbegin(), m_rows.cend(), [this](const UnitStatusRow* r) {
        return r->unitId() == m_selectedId;
    });
    if (hadFocus && !selectedShown) {
        // With the list empty, the request button is the control left in the panel to take the
        // focus.
        if (m_rows.isEmpty())
            m_request->setFocus(Qt::OtherFocusReason);
        else
            m_rows.first()->setFocus(Qt::OtherFocusReason);
    }
    // A status change re-sorts the rows: the unit worked on stays marked, in
    // view and, where it had it, in the keyboard focus.
    for (UnitStatusRow* row : std::as_const(m_rows)) {
        if (row->unitId() != m_selectedId)
            continue;
        row->setSelected(true);
        if (hadFocus)
            row->setFocus(Qt::OtherFocusReason);
        // Once the list is laid out anew.
        QMetaObject::invokeMethod(
            this,
            [this, target = QPointer<UnitStatusRow>(row)] {
                // Null if another setUnits() replaced the row before this queued call ran.
                if (target)
                    m_scroll->ensureWidgetVisible(target, 0, 0);
            },
            Qt::QueuedConnection);
    }
}

// Keeps the id rather than the row, so the mark outlives a rebuild. The id stays even when its
// unit leaves the list, and the unit is marked again if it returns.
void UnitStatusPanel::select(const QString& unitId) {
    m_selectedId = unitId;
    for (UnitStatusRow* row : std::as_const(m_rows))
        row->setSelected(row->unitId() == unitId);
}

void UnitStatusPanel::selectByStep(int step) {
    if (m_rows.isEmpty())
        return;
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->unitId() == m_selectedId)
            at = i;
    // With five rows and index 4 marked, a step of +1 gives 5 and is clamped to 4. If the marked
    // id is not among the rows, +1 starts at 0 and -1 at 4.
    const qsizetype next =
        at < 0 ? (step > 0 ? 0 : m_rows.size() - 1) : std::clamp<qsizetype>(at + step, 0, m_rows.size() - 1);
    UnitStatusRow* row = m_rows[next];
    select(row->unitId());
    // The focus goes along with the mark, so that Enter and Delete act on the unit just marked.
    row->setFocus(Qt::OtherFocusReason);
    m_scroll->ensureWidgetVisible(row, 0, 0);
}

} // namespace talvorn
