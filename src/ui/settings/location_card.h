// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/settings_card.h"

#include <QCoro/QCoroTask>
#include <chrono>

class QCheckBox;
class QComboBox;
class QLabel;
class QNetworkAccessManager;
class QPushButton;

namespace talvorn {

class ServiceAddressesSection;
class TextField;
class WindowContext;

// "Standort & Wetter-Zentrale": the station's address, its coordinates found
// by the address search, and the addresses of the web services.
class LocationCard : public SettingsCard {
    Q_OBJECT
public:
    explicit LocationCard(WindowContext& context, QWidget* parent = nullptr);

    TextField* addressField() const { return m_address; }
    TextField* contactField() const { return m_contact; }
    QPushButton* saveButton() const { return m_save; }
    QLabel* latitudeLabel() const { return m_latitude; }
    QLabel* longitudeLabel() const { return m_longitude; }
    ServiceAddressesSection* advanced() const { return m_advanced; }
    QComboBox* radarSourceBox() const { return m_radarSource; }
    QCheckBox* candidatesSwitch() const { return m_candidates; }
    bool isLookingUp() const { return m_lookups > 0; }
    // Tests shorten the time limit of the lookup.
    void setLookupTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // Looks the address up and stores it with its coordinates.
    QCoro::Task<> triggerGeocoding();
    // Stores a valid or empty contact; a wrong one stays in the field with its message.
    QCoro::Task<> saveContact();

protected:
    QWidget* createBody() override;
    void showEvent(QShowEvent* event) override;

private:
    void showCoordinates();
    QWidget* buildRadarSource(QWidget* parent);
    QCheckBox* buildCandidatesSwitch(QWidget* parent);
    void setLookups(int count);
    bool standsOnFirstPage() const;

    WindowContext& m_context;
    QNetworkAccessManager* m_network;
    TextField* m_address = nullptr;
    TextField* m_contact = nullptr;
    QPushButton* m_save = nullptr;
    QWidget* m_saveSlot = nullptr;
    QLabel* m_latitude = nullptr;
    QLabel* m_longitude = nullptr;
    ServiceAddressesSection* m_advanced = nullptr;
    QComboBox* m_radarSource = nullptr;
    QCheckBox* m_candidates = nullptr;
    int m_lookups = 0;
    std::chrono::milliseconds m_timeout{10000};
};

} // namespace talvorn
