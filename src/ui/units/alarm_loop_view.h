// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/alarm_loop.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace talvorn {

class CardList;
class OverlayDialog;
class WindowContext;

// The list of alarm loops with their edit and delete dialogs.
class AlarmLoopView : public QWidget {
    Q_OBJECT
public:
    explicit AlarmLoopView(WindowContext& context, QWidget* parent = nullptr);

    // Ordered by name without regard to letter case.
    static QList<AlarmLoop> sortedLoops(QList<AlarmLoop> loops);

    void showEditAlarmLoopDialog(std::optional<AlarmLoop> loop = std::nullopt);
    void showDeleteConfirmationDialog(const AlarmLoop& loop);
    CardList* list() const { return m_list; }

private:
    void rebuild();
    QWidget* buildRow(const AlarmLoop& loop);

    WindowContext& m_context;
    CardList* m_list;
};

} // namespace talvorn
