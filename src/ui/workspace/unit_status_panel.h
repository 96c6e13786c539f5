// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/overdue_rule.h"
#include "core/model/unit.h"
#include "core/state/status_age_ticker.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace talvorn {

class Chip;
class Clock;
class FitLabel;
class IconButton;
class StatusAgeChip;

// One bound unit: call sign, a chip with its status label and a release
// action. A click asks for a new status; the release action, the Delete key,
// the context menu and holding the press release the unit from the incident.
class UnitStatusRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;

    // The hold is timed on `clock`.
    UnitStatusRow(const Unit& unit, Clock& clock, QWidget* parent = nullptr);
    ~UnitStatusRow() override;
    const QString& unitId() const { return m_unitId; }
    QString callsign() const;
    Chip* chip() const { return m_chip; }
    // "S3 seit 4 min", and the overdue mark.
    StatusAgeChip* ageChip() const { return m_age; }
    IconButton* releaseButton() const { return m_release; }
    // The unit the operator worked on last: marked, so it is found again after a re-sort.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

Q_SIGNALS:
    void tapped(const QString& unitId);
    void longPressed(const QString& unitId);
    // By the release action, the Delete key or the context menu.
    void releaseRequested(const QString& unitId);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_unitId;
    FitLabel* m_callsign;
    Chip* m_chip;
    StatusAgeChip* m_age;
    IconButton* m_release;
    void startHold();
    void stopHold();

    Clock& m_clock;
    int m_holdTimer = 0;
    bool m_pressed = false;
    bool m_held = false;
    bool m_hovered = false;
    bool m_selected = false;
};

// The left panel of the workspace: "Einsatzkräfte ({n})", the bound units in
// status order and the entry for a follow-up alarm.
class UnitStatusPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;

    // `clock` times a row's long press.
    explicit UnitStatusPanel(Clock& clock, QWidget* parent = nullptr);
    // `units`: already in the order to show.
    void setUnits(const QList<Unit>& units);
    // The settings' expected times for the marks; the ages tick on the panel's clock.
    void setExpectedTimes(const ExpectedTimes& times);
    QList<UnitStatusRow*> rows() const { return m_rows; }
    QLabel* heading() const { return m_heading; }
    QPushButton* requestButton() const { return m_request; }
    // The unit last tapped or released by key; empty when none.
    QString selectedUnitId() const { return m_selectedId; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // Marks and focuses the unit `step` rows after (or before) the marked one;
    // with none marked, the first (or last). Stops at the ends.
    void selectByStep(int step);

protected:
    void showEvent(QShowEvent* event) override;

Q_SIGNALS:
    void unitTapped(const QString& unitId);
    // A release asked for in any of the row's ways, the long press included.
    void unitReleaseRequested(const QString& unitId);
    void requestUnits();

private:
    void applyThemeColors();
    void select(const QString& unitId);
    void updateAges();

    Clock& m_clock;
    QLabel* m_heading;
    QVBoxLayout* m_list;
    QScrollArea* m_scroll;
    QPushButton* m_request;
    QList<UnitStatusRow*> m_rows;
    QList<Unit> m_shown;
    QString m_selectedId;
    ExpectedTimes m_times;
    StatusAgeTicker m_ticker;
};

} // namespace talvorn
