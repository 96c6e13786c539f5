// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/settings_card.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QTimer>

class QLabel;
class QPushButton;
class QSpinBox;

namespace talvorn {

class SwitchRow;
class TextField;
class WindowContext;

// "Hallenmonitor": the alarm monitor as a web page for screens in the station's
// network. Switch, port and shown address are settings; the link with its QR
// code and the connected displays come from the master, asked for every second
// while the card is open.
class HallDisplayCard : public SettingsCard {
    Q_OBJECT
public:
    explicit HallDisplayCard(WindowContext& context, QWidget* parent = nullptr);

    SwitchRow* enabledSwitch() const { return m_switch; }
    QSpinBox* portField() const { return m_port; }
    TextField* addressField() const { return m_address; }
    QLabel* linkLabel() const { return m_link; }
    QLabel* qrCode() const { return m_qr; }
    QLabel* displayList() const { return m_displays; }
    QLabel* stateLine() const { return m_state; }
    QPushButton* renewButton() const { return m_renew; }
    // The last answer of the master.
    QJsonObject status() const { return m_status; }

protected:
    QWidget* createBody() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showSettings();
    void showStatus(const QJsonObject& status);
    void saveAddress();
    QCoro::Task<> askStatus();
    QCoro::Task<> renewKey();

    WindowContext& m_context;
    QTimer m_poll;
    QJsonObject m_status;
    QString m_shownLink;
    bool m_asking = false;
    SwitchRow* m_switch = nullptr;
    QSpinBox* m_port = nullptr;
    TextField* m_address = nullptr;
    QLabel* m_state = nullptr;
    QLabel* m_link = nullptr;
    QLabel* m_qr = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_renew = nullptr;
    QLabel* m_displays = nullptr;
};

} // namespace talvorn
