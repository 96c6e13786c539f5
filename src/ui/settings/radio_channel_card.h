// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/radio_channel.h"
#include "ui/settings/record_list_card.h"

#include <QCoro/QCoroTask>
#include <optional>

namespace talvorn {

class WindowContext;

// "Funkkanäle": the radio channels in character code order, with the channel
// dialog and a delete question. A channel that an incident holds keeps that
// incident when renamed and cannot be deleted here.
class RadioChannelCard : public RecordListCard {
    Q_OBJECT
public:
    explicit RadioChannelCard(WindowContext& context, QWidget* parent = nullptr);

    // Ordered by name, character code by character code.
    static QList<RadioChannel> sortedChannels(QList<RadioChannel> channels);

    void showChannelDialog(std::optional<RadioChannel> channel = std::nullopt);
    QCoro::Task<> deleteChannel(RadioChannel channel);

protected:
    QString countText() const override;
    QString rowsSignature() const override;
    QList<QWidget*> buildRows() override;
    void openNewDialog() override { showChannelDialog(); }
};

} // namespace talvorn
