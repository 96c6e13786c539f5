// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/geo/geo_coordinate.h"
#include "core/model/incident.h"
#include "ui/workspace/workspace_rules.h"

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QWidget>
#include <chrono>
#include <optional>

class QHBoxLayout;
class QNetworkAccessManager;
class QStackedWidget;

namespace talvorn {

class IconButton;
class MapCamera;
class MapView;
class PanelSplitter;
class ScreenTitleBar;
class TileLayer;
class TimelinePanel;
class UnitStatusPanel;
class WindowContext;

// The screen on which one running incident is worked: its units with their
// radio status, its operations log with an input line, and its address on a map.
class OperationWorkspaceView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kInitialZoom = 14.0;
    static constexpr double kFoundZoom = 15.0;
    static constexpr int kRefusedMessageMs = 5000;
    // A failed address lookup is tried again after this pause, not at every
    // push; just past the minute for which the program remembers a failure.
    static constexpr std::chrono::milliseconds kGeocodingRetry{61000};

    // Home of an "incident_workspace" window: the incident named by the window
    // arguments; every change goes to the master as a window message.
    static OperationWorkspaceView* createWindowHome(WindowContext& context, QWidget* parent);
    // A page in place of the detail page: the store's active incident, worked
    // through the store's operations.
    static OperationWorkspaceView* createPage(WindowContext& context, QWidget* parent);
    ~OperationWorkspaceView() override;

    bool isSubWindow() const { return m_isSubWindow; }
    const std::optional<QString>& incidentId() const { return m_incidentId; }
    // The incident shown; none while the store does not (yet) hold it.
    std::optional<Incident> resolveIncident() const;
    const std::optional<GeoCoordinate>& incidentLocation() const { return m_incidentLocation; }
    bool isGeocoding() const { return m_isGeocoding; }
    WorkspaceRules::PanelWeights panelWeights() const { return m_weights; }

    // What the controls do.
    void submitLog();
    void showFmsStatusDialog(const QString& unitId);
    void releaseUnit(const QString& unitId);
    void showRequestUnitDialog();
    void showCloseIncidentDialog();
    void triggerWindowFocus();
    void scrollToBottom();
    void dragSplitter(double dx);

    ScreenTitleBar* titleBar() const { return m_titleBar; }
    IconButton* closeButton() const { return m_closeButton; }
    UnitStatusPanel* unitPanel() const { return m_units; }
    TimelinePanel* timelinePanel() const { return m_timeline; }
    PanelSplitter* splitter() const { return m_splitter; }
    MapView* mapView() const { return m_map; }
    // True while only the progress indicator stands.
    bool isWaitingForIncident() const;
    // The incident was deleted meanwhile: a message and a way to close the window.
    bool isShowingMissing() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void installKeyCommands();
    void showEvent(QShowEvent* event) override;

private:
    // The refusal with the units that still hold the incident and their status.
    QString closeRefusedText() const;
    OperationWorkspaceView(WindowContext& context, bool isSubWindow, QWidget* parent);
    void buildLayout();
    void installMessageHandler();
    void rebuild();
    void updateMarker();
    void refreshStreetLayer();
    // After a failed lookup: ask again once the search's failure pause is over.
    void startGeocodingRetry();
    void sendDetached(const QString& method, QJsonValue argument);
    // A store change started without waiting; a failure is only logged.
    void sendThroughStore(QCoro::Task<> operation);
    QCoro::Task<> geocodeIncidentAddress(QString address);
    // Keeps a point for the incident: the marker dropped there, or a hit chosen from several.
    void storePosition(const GeoCoordinate& at);
    QCoro::Task<> runFmsStatusDialog(QString unitId);
    QCoro::Task<> runRelease(QString unitId);
    QCoro::Task<> undoRelease(Unit was);
    QCoro::Task<> runRequestUnitDialog();
    QCoro::Task<> runCloseIncidentDialog();

    WindowContext& m_context;
    bool m_isSubWindow;
    std::optional<QString> m_incidentId;
    std::optional<GeoCoordinate> m_incidentLocation;
    QString m_locatedAddress;
    // The location is the incident's own position, not a lookup of its address.
    bool m_locationStored = false;
    // Kept here and sent to the master, not yet back with a state push.
    std::optional<GeoCoordinate> m_pendingPosition;
    // Several hits were offered for this address and none was taken: not asked again.
    std::optional<QString> m_dismissedAddress;
    bool m_isGeocoding = false;
    // The address whose lookup failed last; waits for the retry timer.
    std::optional<QString> m_failedAddress;
    int m_geocodingRetry = 0; // the window clock's timer; 0: none
    WorkspaceRules::PanelWeights m_weights;
    bool m_firstFrameDone = false;
    bool m_seenIncident = false;

    QStackedWidget* m_pages;
    ScreenTitleBar* m_titleBar;
    IconButton* m_closeButton;
    QHBoxLayout* m_body;
    UnitStatusPanel* m_units;
    TimelinePanel* m_timeline;
    PanelSplitter* m_splitter;
    MapCamera* m_mapController;
    MapView* m_map;
    TileLayer* m_streetLayer = nullptr;
    QString m_tileTemplate;
    QNetworkAccessManager* m_geocodingNetwork;
};

} // namespace talvorn
