// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/alarm_monitor/alarm_monitor_view.h"

#include "core/app/window_context.h"
#include "core/ipc/window_config.h"
#include "core/ipc/window_protocol.h"
#include "core/platform/clock.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "ui/alarm_monitor/alarm_monitor_format.h"
#include "ui/alarm_monitor/alarm_overlay_manager.h"
#include "ui/alarm_monitor/alarm_overlay_view.h"
#include "ui/alarm_monitor/probe_card_banner.h"
#include "ui/alarm_monitor/unit_board.h"
#include "ui/health/health_strip.h"
#include "ui/theme/palette.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/icon_glyph.h"
#include "ui/widgets/material_icon.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace talvorn {

namespace {
// Shows the unit board with the alarm cards laid over it, and keeps both in step with the store
// and the clock. A store change is read into sorted units and the incidents they name, goes to the
// board and the overlay manager, and ends in a refresh that tells the board which areas the cards
// cover. Two timers run beside this: a one-second tick on the view's clock for the texts, and a
// faster frame timer that runs only while something blinks or pulses. The title bar buttons act
// through the window facility on this view's own window.
const QString kNoUnits = QStringLiteral("Keine Fahrzeuge konfiguriert.");
const QString kMinimize = QStringLiteral("Minimieren");
const QString kFullScreen = QStringLiteral("Vollbild");
const QString kLeaveFullScreen = QStringLiteral("Vollbild beenden");
const QString kClose = QStringLiteral("Schließen");

// A fixed frame in place of the toolkit's full-screen state; it does not follow the size of the
// screen.
const QRect kFullScreenFrame(0, 0, 1920, 1080);

// Half periods: a full blink takes 1400 ms, a full pulse 2400 ms.
constexpr int kBlinkHalfMs = 700;
constexpr int kPulseHalfMs = 1200;

// 0 -> 1 -> 0 over two half periods.
qreal triangle(qint64 elapsedMs, int halfMs) {
    // With a half period of 700, 1750 ms elapsed leaves t = 350 and gives 0.5 rising; t = 1050
    // gives 2 - 1.5 = 0.5 falling.
    const qint64 t = elapsedMs % (2 * halfMs);
    return t < halfMs ? static_cast<qreal>(t) / halfMs : 2.0 - static_cast<qreal>(t) / halfMs;
}

IconButton* windowButton(const QString& tip, const QString& icon, QWidget* parent) {
    auto* b = new IconButton(icon, tip, parent);
    b->setIconColor(Qt::white);
    b->setStyleSheet(
        QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 6px; }"
                       "QToolButton:hover { background: #3a3a3a; }"
                       "QToolButton:pressed { background: #4a4a4a; }"
                       "QToolButton:focus { border: 2px solid %1; }")
            .arg(Palette::monitorDate.name()));
    return b;
}
} // namespace

AlarmMonitorView::AlarmMonitorView(WindowContext& context, QWidget* parent, Clock* clock)
    : QWidget(parent), m_context(context) {
    // Has to be set before anything below is built: the manager, the board, the date label and the
    // tick all read this one clock, so a replaced clock drives them together.
    m_clock = clock ? clock : &context.clock();
    m_manager = std::make_unique<AlarmOverlayManager>(*m_clock);

    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Palette::monitorPage);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildTitleBar());
    m_probeCard = new ProbeCardBanner(this);
    root->addWidget(m_probeCard);

    m_body = new QWidget(this);
    // The stack and the overlay lie in the body without a layout, so that they can overlap; the
    // event filter gives both their size.
    m_body->installEventFilter(this);
    root->addWidget(m_body, 1);
    m_healthStrip = new HealthStrip(m_context, this);
    root->addWidget(m_healthStrip, 0, Qt::AlignHCenter);

    m_stack = new QStackedWidget(m_body);
    auto* empty = new QLabel(kNoUnits, m_stack);
    empty->setAlignment(Qt::AlignCenter);
    QFont ef = empty->font();
    ef.setPixelSize(24);
    empty->setFont(ef);
    empty->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    // Page 0 is the empty notice and page 1 the board; readStore() picks between them by these
    // numbers.
    m_stack->addWidget(empty);

    m_scroll = new QScrollArea(m_stack);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because the scroll area takes ownership in setWidget().
    m_board = new UnitBoard(*m_clock);
    m_scroll->setWidget(m_board);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: #121212; width: 10px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #4a4a4a; border-radius: 5px; min-height: 40px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    m_stack->addWidget(m_scroll);

    // Created after the stack, since a later sibling is painted on top.
    m_overlay = new AlarmOverlayView(*m_manager, m_body);
    connect(m_manager.get(), &AlarmOverlayManager::cardsChanged, this, &AlarmMonitorView::refreshOverlay);
    // Scrolling moves the board beneath the cards, so the covered areas have to be worked out
    // anew.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &AlarmMonitorView::refreshOverlay);

    IncidentProvider& store = m_context.store();
    connect(&store, &IncidentProvider::changed, this, &AlarmMonitorView::onStoreChanged);
    // Fills the board only. The manager gets its first lists with the next store change.
    readStore();

    m_animationTime.start();
    m_frameTimer.setInterval(kFrameIntervalMs);
    connect(&m_frameTimer, &QTimer::timeout, this, &AlarmMonitorView::onFrame);
    updateFrameTimer();

    scheduleTick();
    installMessageHandler();
}

void AlarmMonitorView::installMessageHandler() {
    // The port keeps the handler and does not belong to the view, so the view is reached through a
    // guarded pointer.
    QPointer<AlarmMonitorView> self(this);
    WindowContext* context = &m_context;
    m_context.port().setMessageHandler(
        [self, context](int, QString method, QJsonValue argument) -> QCoro::Task<QJsonValue> {
            // Other methods go to the context and need no view, so they are answered even after it
            // is gone.
            if (method != WindowMethod::kShowProbeCard)
                co_return context->handleSubWindowMessage(method, argument);
            if (!self)
                co_return false;
            // The master waits on its own limit; this one only ends the wait here.
            const bool painted = co_await self->m_probeCard->showCard(argument.toObject(), 10000);
            // The view may have closed during the wait: from here on only the local result is
            // used, and anything more would need self checked again.
            co_return painted;
        });
}

// The overlay is deleted by hand because members, the manager among them, are destroyed before
// QWidget deletes its children. Left to that, the overlay would outlive the manager it refers to.
AlarmMonitorView::~AlarmMonitorView() {
    m_clock->cancelTimer(m_tickHandle);
    m_frameTimer.stop();
    // The overlay view refers to the manager.
    delete m_overlay;
    m_overlay = nullptr;
}

QWidget* AlarmMonitorView::buildTitleBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("alarmMonitorTitleBar"));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, Palette::monitorTitleBar);
    bar->setPalette(pal);
    bar->setFixedHeight(64);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 8, 0);
    row->setSpacing(10);

    auto* icon = new IconGlyph(QStringLiteral("monitor"), 28, Qt::white, bar);
    auto* title = new QLabel(WindowConfig::getTitleForType(WindowType::kAlarmMonitor), bar);
    QFont tf = title->font();
    tf.setPixelSize(22);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: white;"));

    m_date = new QLabel(bar);
    QFont df = m_date->font();
    df.setPixelSize(30);
    df.setBold(true);
    m_date->setFont(df);
    m_date->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::monitorDate.name()));
    // Filled at once, or the label would stay blank until the first tick a second later.
    m_date->setText(dateText());

    m_minimize = windowButton(kMinimize, QStringLiteral("remove"), bar);
    m_fullScreen = windowButton(kFullScreen, QStringLiteral("fullscreen"), bar);
    m_close = windowButton(kClose, QStringLiteral("close"), bar);
    connect(m_minimize, &QToolButton::clicked, this, &AlarmMonitorView::minimizeWindow);
    connect(m_fullScreen, &QToolButton::clicked, this, &AlarmMonitorView::toggleFullScreen);
    connect(m_close, &QToolButton::clicked, this, &AlarmMonitorView::closeWindow);

    row->addWidget(icon);
    row->addWidget(title);
    // This stretch and the one after the date share the free space equally, which keeps the date
    // midway between the title and the buttons.
    row->addStretch(1);
    row->addWidget(m_date);
    row->addStretch(1);
    row->addWidget(m_minimize);
    row->addWidget(m_fullScreen);
    row->addWidget(m_close);
    return bar;
}

// Sorts its own copy, so the caller's list keeps its order. Units with equal callsigns stay in the
// order they came in, which stops them from swapping places between reads. Digits are compared as
// characters: "A10" comes before "A2".
QList<Unit> AlarmMonitorView::sortedByCallsign(QList<Unit> units) {
    std::stable_sort(units.begin(), units.end(),
                     [](const Unit& a, const Unit& b) { return a.callsign < b.callsign; });
    return units;
}

QString AlarmMonitorView::dateText() const {
    return AlarmMonitorFormat::dateLine(m_clock->now());
}

void AlarmMonitorView::readStore() {
    const IncidentProvider& store = m_context.store();
    m_sortedUnits = sortedByCallsign(store.units());
    // Only the incidents a card names: copying the whole archive per change grows with it.
    QSet<QString> named;
    for (const Unit& u : std::as_const(m_sortedUnits))
        if (u.assignedIncidentId)
            named.insert(*u.assignedIncidentId);
    // Emptied first, so that incidents no unit names any longer drop out.
    m_incidentsById.clear();
    for (const Incident& i : store.incidents())
        if (named.contains(i.id))
            m_incidentsById.insert(i.id, i);
    m_board->setExpectedTimes(SettingsCatalogue::expectedTimes(store.getSettings()));
    m_board->setUnits(m_sortedUnits, m_incidentsById);
    m_stack->setCurrentIndex(m_sortedUnits.isEmpty() ? 0 : 1);
}

// The store is read first because the manager is handed the units sorted there. The refresh
// follows in any case: the manager signals new and dismissed cards, but not a follow-up on a
// visible card or changed incident data.
void AlarmMonitorView::onStoreChanged() {
    readStore();
    m_manager->update(m_context.store().incidents(), m_sortedUnits);
    refreshOverlay();
}

// Refreshes the overlay before asking for its card areas, then carries each from overlay to view
// to board coordinates. The board's origin moves with scrolling: with the board scrolled down by
// 200, a card at y = 50 covers the board at y = 250. Fractional areas are rounded outwards, so no
// edge of a card is left out.
void AlarmMonitorView::refreshOverlay() {
    m_overlay->refresh();
    QList<QRect> covered;
    for (const QRectF& r : m_overlay->cardRects())
        covered.append(QRect(m_board->mapFrom(this, m_overlay->mapTo(this, r.toAlignedRect().topLeft())),
                             r.toAlignedRect().size()));
    m_board->setCoveredRects(covered);
    updateFrameTimer();
}

void AlarmMonitorView::tick() {
    m_date->setText(dateText());
    m_board->tick();
    // The overlay is not handed the lists again: it changes only with them
    // (every store change hands them over), and at archive size copying the
    // active incidents each second stalls the window.
}

// Each one-shot timer starts the next only after its tick has run, so ticks cannot pile up when
// the window is busy. The handle is replaced every time, which lets the destructor cancel the one
// still pending.
void AlarmMonitorView::scheduleTick() {
    QPointer<AlarmMonitorView> self(this);
    m_tickHandle = m_clock->startTimer(kTickInterval, [self] {
        if (!self)
            return;
        self->tick();
        self->scheduleTick();
    });
}

void AlarmMonitorView::updateFrameTimer() {
    const bool animate = m_overlay->hasCards() || m_board->hasSpeechRequests();
    // Starting a running QTimer would restart its interval, and frequent refreshes could then keep
    // putting off the next frame.
    if (animate && !m_frameTimer.isActive()) {
        m_frameTimer.start();
    } else if (!animate && m_frameTimer.isActive()) {
        m_frameTimer.stop();
    }
}

// Both phases come from the elapsed time, not from a count of frames, so a late or skipped frame
// does not slow the rhythm.
void AlarmMonitorView::onFrame() {
    const qint64 t = m_animationTime.elapsed();
    m_board->setBlinkOpacity(triangle(t, kBlinkHalfMs));
    // Built once and shared by all frames. The curve is slow at both ends, which softens the
    // turning points of the triangle.
    static const QEasingCurve easeInOut = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    // At t = 600 the triangle gives 0.5 and the symmetric curve 0.5 as well, so the pulse stands
    // midway between its limits.
    const qreal eased = easeInOut.valueForProgress(triangle(t, kPulseHalfMs));
    m_overlay->setPulse(AlarmOverlayView::kMinPulse +
                        (AlarmOverlayView::kMaxPulse - AlarmOverlayView::kMinPulse) * eased);
}

bool AlarmMonitorView::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed before the overlay exists, hence the check for it. The event is only
    // observed here and still reaches the body.
    if (watched == m_body && event->type() == QEvent::Resize && m_overlay) {
        m_stack->setGeometry(m_body->rect());
        m_overlay->setGeometry(m_body->rect());
        refreshOverlay();
    }
    return QWidget::eventFilter(watched, event);
}

// In a window the facility does not list as a sub-window, the three title bar buttons do nothing.
bool AlarmMonitorView::ownWindowListed() const {
    const WindowPort& port = m_context.port();
    return port.facility().subWindowIds().contains(port.windowId());
}

// The buttons act on this monitor's own window rather than on the newest sub-window.
void AlarmMonitorView::minimizeWindow() {
    if (!ownWindowListed())
        return;
    // Minimised, not hidden: a hidden wall board could not be brought back.
    window()->showMinimized();
}

void AlarmMonitorView::toggleFullScreen() {
    if (!ownWindowListed())
        return;
    // The state is this flag alone, not read back from the window. Leaving full screen therefore
    // sets the default frame, not the one the window had before.
    m_isFullScreen = !m_isFullScreen;
    m_fullScreen->setIconName(m_isFullScreen ? QStringLiteral("fullscreen_exit")
                                             : QStringLiteral("fullscreen"));
    const QString tip = m_isFullScreen ? kLeaveFullScreen : kFullScreen;
    // Button and screen reader must both name what the next click does, so the two texts change
    // together.
    m_fullScreen->setToolTip(tip);
    m_fullScreen->setAccessibleName(tip);
    const WindowPort& port = m_context.port();
    port.facility().setFrame(port.windowId(),
                             m_isFullScreen ? kFullScreenFrame : WindowFacility::kDefaultFrame);
}

void AlarmMonitorView::closeWindow() {
    if (!ownWindowListed())
        return;
    const WindowPort& port = m_context.port();
    port.facility().close(port.windowId());
}

} // namespace talvorn
