// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"
#include "core/model/unit.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>

class QLabel;
class QStackedWidget;
class QScrollArea;

namespace talvorn {

class Clock;
class AlarmOverlayManager;
class AlarmOverlayView;
class IconButton;
class HealthStrip;
class ProbeCardBanner;
class UnitBoard;
class WindowContext;

// The wall board of an "alarm_monitor" window: every unit's radio status under
// a title bar with date and running clock, and the alarm cards on top.
// It only displays; it sends nothing to the master.
class AlarmMonitorView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameIntervalMs = 33;

    // `clock` (optional) replaces the window's clock for the time line and the card timers.
    explicit AlarmMonitorView(WindowContext& context, QWidget* parent = nullptr, Clock* clock = nullptr);
    ~AlarmMonitorView() override;

    // The one-second redraw: clock, running durations, alarm check. Runs on the
    // clock the view reads (kTickInterval after the last).
    void tick();
    static constexpr std::chrono::milliseconds kTickInterval{1000};

    bool isFullScreenFrame() const { return m_isFullScreen; }
    QString dateText() const;
    UnitBoard* board() const { return m_board; }
    AlarmOverlayView* overlay() const { return m_overlay; }
    AlarmOverlayManager& overlayManager() const { return *m_manager; }
    IconButton* minimizeButton() const { return m_minimize; }
    IconButton* fullScreenButton() const { return m_fullScreen; }
    IconButton* closeButton() const { return m_close; }
    // Units in board order, as last read from the store.
    const QList<Unit>& sortedUnits() const { return m_sortedUnits; }

    ProbeCardBanner* probeCard() const { return m_probeCard; }
    HealthStrip* healthStrip() const { return m_healthStrip; }

    // Board order: callsigns compared character code by character code.
    static QList<Unit> sortedByCallsign(QList<Unit> units);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTitleBar();
    void readStore();
    void onStoreChanged();
    void onFrame();
    void updateFrameTimer();
    void scheduleTick();
    void refreshOverlay();
    void toggleFullScreen();
    void minimizeWindow();
    void closeWindow();
    bool ownWindowListed() const;
    void installMessageHandler();

    WindowContext& m_context;
    Clock* m_clock;
    std::unique_ptr<AlarmOverlayManager> m_manager;
    QList<Unit> m_sortedUnits;
    QHash<QString, Incident> m_incidentsById;

    QLabel* m_date = nullptr;
    IconButton* m_minimize = nullptr;
    IconButton* m_fullScreen = nullptr;
    IconButton* m_close = nullptr;
    QWidget* m_body = nullptr;
    QStackedWidget* m_stack = nullptr;
    QScrollArea* m_scroll = nullptr;
    UnitBoard* m_board = nullptr;
    AlarmOverlayView* m_overlay = nullptr;
    ProbeCardBanner* m_probeCard = nullptr;
    HealthStrip* m_healthStrip = nullptr;

    int m_tickHandle = -1;
    QTimer m_frameTimer;
    QElapsedTimer m_animationTime;
    bool m_isFullScreen = false;
};

} // namespace talvorn
