// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/alarm_loop.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace talvorn {

class CardListView;
class RecordListModel;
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
    CardListView* list() const { return m_list; }

private:
    void rebuild();

    WindowContext& m_context;
    CardListView* m_list;
    RecordListModel* m_rows;
};

} // namespace talvorn
