// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/alarm_loop.h"
#include "ui/settings/record_list_card.h"

#include <QCoro/QCoroTask>
#include <optional>

namespace talvorn {

class WindowContext;

// "Alarmschleifen": the alarm loops in character code order, with the loop
// dialog and a delete question.
class AlarmLoopCard : public RecordListCard {
    Q_OBJECT
public:
    explicit AlarmLoopCard(WindowContext& context, QWidget* parent = nullptr);

    // Ordered by name, character code by character code.
    static QList<AlarmLoop> sortedLoops(QList<AlarmLoop> loops);

    void showAlarmLoopDialog(std::optional<AlarmLoop> loop = std::nullopt);
    QCoro::Task<> deleteLoop(AlarmLoop loop);

protected:
    QString countText() const override;
    QString rowsSignature() const override;
    QList<QWidget*> buildRows() override;
    void openNewDialog() override { showAlarmLoopDialog(); }
};

} // namespace talvorn
