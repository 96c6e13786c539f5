// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/settings_card.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

namespace talvorn {

class BusyIndicator;
class CheckRow;
class SwitchRow;
class TextField;
class WindowContext;

// "Hardware-Alarmierung": the radio stick (port, baud rate, connect and
// disconnect through the master) and the alarm sheet (on or off, printers, the
// three printed texts).
class AlarmSettingsCard : public SettingsCard {
    Q_OBJECT
public:
    struct SystemPrinter {
        QString name;
        bool isDefault = false;
    };

    explicit AlarmSettingsCard(WindowContext& context, QWidget* parent = nullptr);

    QComboBox* portChoice() const { return m_ports; }
    QComboBox* baudChoice() const { return m_bauds; }
    QPushButton* connectButton() const { return m_connect; }
    QLabel* statusLine() const { return m_status; }
    QLabel* firmwareLine() const { return m_firmware; }
    SwitchRow* sheetSwitch() const { return m_sheetSwitch; }
    // Returns a copy of the list, but the pointers in it are the card's own rows, so changing a
    // row through it changes the visible one.
    QList<CheckRow*> printerRows() const { return m_printerRows; }
    QLabel* printerSearch() const { return m_printerSearch; }
    TextField* orgField() const { return m_org; }
    TextField* headerField() const { return m_header; }
    TextField* callbackField() const { return m_callback; }
    QPushButton* testAnnouncementButton() const { return m_testAnnouncement; }
    QPushButton* testPrintButton() const { return m_testPrint; }
    QString portText() const { return m_portText; }
    bool isBusy() const { return m_busy; }

    // A QCoro task starts running at the call, up to its first suspension, and not only once it is
    // awaited.
    QCoro::Task<> toggleCulConnection();
    // The two self-tests run by the master: a spoken test sentence (only heard
    // while an alarm monitor is open) and one test sheet to the chosen printers.
    QCoro::Task<> runTestAnnouncement();
    QCoro::Task<> runTestPrint();

protected:
    QWidget* createBody() override;

private:
    QCoro::Task<> loadPrinters();
    void refresh();
    void showPrinters();
    void setBusy(bool busy);
    void tickPrinter(const QString& name, bool ticked);
    QString shownPort() const;
    QWidget* buildStatusBox(QWidget* parent);
    QWidget* buildSheetSection(QWidget* parent);
    QWidget* buildSelfTestRow(QWidget* parent);

    // Held by reference, so the context must outlive the card.
    WindowContext& m_context;
    QString m_portText;
    QList<SystemPrinter> m_printers;
    // A separate list of names and not a flag in SystemPrinter, so the types alone don't guarantee
    // that an entry here has a match in m_printers.
    QStringList m_selectedPrinters;
    bool m_busy = false;
    bool m_connected = false;

    QWidget* m_statusBox = nullptr;
    QLabel* m_statusIcon = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_firmware = nullptr;
    QComboBox* m_ports = nullptr;
    QComboBox* m_bauds = nullptr;
    QPushButton* m_connect = nullptr;
    BusyIndicator* m_connectBusy = nullptr;
    SwitchRow* m_sheetSwitch = nullptr;
    QWidget* m_sheetSection = nullptr;
    QWidget* m_printerFrame = nullptr;
    QLabel* m_printerSearch = nullptr;
    QList<CheckRow*> m_printerRows;
    TextField* m_org = nullptr;
    TextField* m_header = nullptr;
    TextField* m_callback = nullptr;
    QPushButton* m_testAnnouncement = nullptr;
    QPushButton* m_testPrint = nullptr;
};

} // namespace talvorn
