// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/alarm_settings_card.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/log/debug_line.h"
#include "core/outputs/radio/radio_stick.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/chain_check/chain_check_button.h"
#include "ui/settings/announcement_section.h"
#include "ui/settings/expected_times_section.h"
#include "ui/settings/settings_writer.h"
#include "ui/theme/app_themes.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/check_row.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/icon_glyph.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/outlined_button.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/switch_row.h"
#include "ui/widgets/text_field.h"
#include "ui/widgets/theme_text.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvorn {

namespace {
const char* const kTitle = "Hardware-Alarmierung";
const char* const kSubtitle = "nanoCUL-Schnittstelle und Fax-Drucker konfigurieren";
const char* const kReady = "Sender einsatzbereit (Zentrale)";
const char* const kNotConnected = "Sender nicht verbunden";
const char* const kFirmware = "Firmware: ";
const char* const kPorts = "Verfügbare COM-Ports";
const char* const kNoDevices = "Keine Geräte";
const char* const kBaud = "Baudrate";
const char* const kConnect = "Verbinden";
const char* const kDisconnect = "Trennen";
const char* const kSheetSwitch = "Alarmfax-Druck";
const char* const kPrinterHeading = "Ziel-Drucker für gleichzeitigen Alarmfax-Druck:";
const char* const kPrinterSearch = "Suche nach Systemdruckern...";
const char* const kPrinterList = "Drucker";
const char* const kDefaultPrinter = "Standarddrucker";
const char* const kOtherPrinter = "Netzwerk-/Lokaler Drucker";
const char* const kSheetHeading = "Konfiguration der Alarmdepesche (Ausdruck):";
const char* const kOrg = "Name der Feuerwehr / Organisation";
const char* const kOrgHint = "z.B. Jugendfeuerwehr Velmsdorf";
const char* const kHeader = "Kopfzeile / Event-Titel";
const char* const kHeaderHint = "z.B. Berufsfeuerwehrtag 2026";
const char* const kCallback = "Leitstellen-Kontakt / Rückrufnummer (Fußzeile)";
const char* const kCallbackHint = "z.B. Kanal 2 / Tel: 0170-1234567";
// %1 takes the port that was tried.
const char* const kConnectFailed = "Keine Antwort vom Funkstick an %1.";
const char* const kSelfTestHeading = "Selbsttest vor dem Übungstag:";
const char* const kTestAnnouncement = "Testdurchsage";
const char* const kTestPrint = "Testdruck";
const char* const kAnnouncementStarted = "Die Testdurchsage läuft über den Alarm-Monitor.";
const char* const kNoAlarmMonitor =
    "Kein Alarm-Monitor geöffnet: Die Zentrale bleibt stumm. Bitte zuerst den Alarm-Monitor öffnen.";
const char* const kAnnouncementFailed = "Die Testdurchsage konnte nicht gestartet werden.";
const char* const kNoPrinterChosen = "Kein Ziel-Drucker gewählt: Bitte zuerst einen Drucker ankreuzen.";
// %1 takes the number of printers that accepted the page, %2 the number selected.
const char* const kTestPrinted = "Testseite an %1 von %2 Druckern übergeben.";
const char* const kTestPrintFailed = "Der Testdruck konnte nicht gestartet werden.";

// The prefixes below go to the debug log with the exception text appended; they are not shown on
// the card.
const char* const kDiagPrinters = "[Settings IPC Client] Fehler beim Abrufen der Drucker: ";
const char* const kDiagDisconnect = "[Settings IPC Client] Fehler beim Trennen-Signal: ";
const char* const kDiagConnect = "[Settings IPC Client] Verbindungsaufruf fehlgeschlagen: ";
const char* const kDiagSelfTest = "[Settings IPC Client] Selbsttest fehlgeschlagen: ";

// The baud-rate entries; -1 asks the master to detect the rate.
const int kBaudRates[] = {-1, 9600, 38400, 57600, 115200};

// Green and orange mark the stick as connected or not; red fills the disconnect button.
const QColor kGreen(0xFF4CAF50);
const QColor kOrange(0xFFFF9800);
const QColor kRed(0xFFE53935);

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setWordWrap(true);
    return label;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// A drop-down with its label above; the label names it for assistive technology.
QWidget* labelled(const QString& label, QComboBox* box, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* caption = new QLabel(label, holder);
    caption->setForegroundRole(QPalette::PlaceholderText);
    // The buddy ties the caption to the box, and the accessible name below repeats it for screen
    // readers.
    caption->setBuddy(box);
    layout->addWidget(caption);
    box->setParent(holder);
    box->setAccessibleName(label);
    // The same minimum height as the connect button, so that the controls of the row line up.
    box->setMinimumHeight(38);
    layout->addWidget(box);
    return holder;
}

// Tells whether the user is typing in the given window. Focus in another window of the program
// does not count, and without any focus the result is false. refresh() asks this before it takes
// over a stored port.
bool textInputHasFocus(const QWidget* window) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == window &&
           (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QPlainTextEdit*>(focus));
}
} // namespace

// The store may report a change before the body is built; refresh() then returns at its first
// check.
AlarmSettingsCard::AlarmSettingsCard(WindowContext& context, QWidget* parent)
    : SettingsCard(QStringLiteral("alarm"), QStringLiteral("settings_input_antenna"), S(kTitle), S(kSubtitle),
                   parent),
      m_context(context) {
    connect(&m_context.store(), &IncidentProvider::changed, this, &AlarmSettingsCard::refresh);
}

// Reads the settings once, builds the sections and then fills them. refresh() has to come after
// all of them, as it touches the status box, both lists and the connect button. The printer query
// comes last and fills its list when the answer arrives.
QWidget* AlarmSettingsCard::createBody() {
    const QJsonObject settings = m_context.store().getSettings();
    m_portText = SettingsCatalogue::comPort(settings);
    // Has to be set before loadPrinters() runs, because showPrinters() ticks the rows by this
    // list.
    m_selectedPrinters = SettingsCatalogue::printerNamesForCard(settings);

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 0, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(buildStatusBox(body));

    auto* stickRow = new QHBoxLayout;
    stickRow->setSpacing(10);
    m_ports = new DropDown;
    m_ports->setObjectName(QStringLiteral("portChoice"));
    m_ports->setPlaceholderText(S(kNoDevices));
    stickRow->addWidget(labelled(S(kPorts), m_ports, body), 2);
    m_bauds = new DropDown;
    m_bauds->setObjectName(QStringLiteral("baudChoice"));
    m_bauds->addItem(QStringLiteral("Auto (Erkennung)"), -1);
    // The entry for detection is added by hand above with its own wording, so the loop skips the
    // negative value. The rate goes in as item data, which is what gets saved and what refresh()
    // searches for.
    for (int rate : kBaudRates)
        if (rate > 0)
            m_bauds->addItem(QString::number(rate) + QStringLiteral(" Baud"), rate);
    stickRow->addWidget(labelled(S(kBaud), m_bauds, body), 1);

    auto* connectHolder = new QWidget(body);
    auto* connectLayout = new QHBoxLayout(connectHolder);
    connectLayout->setContentsMargins(0, 0, 0, 0);
    connectLayout->setSpacing(6);
    m_connectBusy = new BusyIndicator(connectHolder);
    m_connectBusy->setFixedSize(24, 24);
    // Hidden until setBusy() makes refresh() show it.
    m_connectBusy->hide();
    connectLayout->addWidget(m_connectBusy);
    m_connect = new QPushButton(connectHolder);
    m_connect->setObjectName(QStringLiteral("connectButton"));
    m_connect->setCursor(Qt::PointingHandCursor);
    m_connect->setMinimumHeight(38);
    connectLayout->addWidget(m_connect);
    stickRow->addWidget(connectHolder, 0, Qt::AlignBottom);
    layout->addLayout(stickRow);

    // activated comes from a choice by the user and not from setCurrentIndex(), so the updates in
    // refresh() do not write back to the store.
    connect(m_ports, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        // Set before saving, so that a refresh caused by the save finds the port unchanged.
        m_portText = m_ports->itemText(index);
        SettingsWriter::save(m_context.store(), SettingsCatalogue::kComPort, m_portText);
    });
    // Saves the item data and not the caption: "9600 Baud" is stored as 9600, the entry for
    // detection as -1.
    connect(m_bauds, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            SettingsWriter::save(m_context.store(), SettingsCatalogue::kComBaudRate,
                                 m_bauds->itemData(index).toInt());
    });
    // The click starts a coroutine and returns; the card stays usable while the master works.
    connect(m_connect, &QPushButton::clicked, this, [this] { startDetached(toggleCulConnection()); });

    layout->addWidget(divider(body));
    m_sheetSwitch = new SwitchRow(S(kSheetSwitch), body);
    m_sheetSwitch->setObjectName(QStringLiteral("sheetSwitch"));
    // Set before the toggled handler is connected, so that showing the stored state does not save
    // it again.
    m_sheetSwitch->setChecked(SettingsCatalogue::faxModeForCard(settings));
    layout->addWidget(m_sheetSwitch);
    // Creates m_sheetSection, which the handler below and the first setVisible() call both use.
    layout->addWidget(buildSheetSection(body));
    // Screen readers press with "Toggle": follow the state, not the click.
    connect(m_sheetSwitch, &QCheckBox::toggled, this, [this](bool on) {
        m_sheetSection->setVisible(on);
        SettingsWriter::save(m_context.store(), SettingsCatalogue::kFaxMode, on ? S("true") : S("false"));
    });
    // The handler has not run for the initial state, so the visibility is set once by hand.
    m_sheetSection->setVisible(m_sheetSwitch->isChecked());

    layout->addWidget(divider(body));
    layout->addWidget(new AnnouncementSection(m_context, body));

    layout->addWidget(divider(body));
    layout->addWidget(new ExpectedTimesSection(m_context, body));

    layout->addWidget(divider(body));
    layout->addWidget(buildSelfTestRow(body));

    refresh();
    startDetached(loadPrinters());
    return body;
}

// Builds the box with an empty icon and an empty state text. refresh() supplies icon, texts and
// colours, so the look of both states is decided in one place.
QWidget* AlarmSettingsCard::buildStatusBox(QWidget* parent) {
    m_statusBox = new QFrame(parent);
    m_statusBox->setObjectName(QStringLiteral("stickStatus"));
    auto* layout = new QHBoxLayout(m_statusBox);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(12);
    m_statusIcon = new IconGlyph(QString(), 28, {}, m_statusBox);
    layout->addWidget(m_statusIcon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_status = boldLabel(QString(), m_statusBox);
    m_status->setObjectName(QStringLiteral("stickState"));
    texts->addWidget(m_status);
    m_firmware = new QLabel(m_statusBox);
    m_firmware->setObjectName(QStringLiteral("firmware"));
    m_firmware->setWordWrap(true);
    m_firmware->setStyleSheet(QStringLiteral("color: #9E9E9E; font-size: 12px;"));
    texts->addWidget(m_firmware);
    layout->addLayout(texts, 1);
    return m_statusBox;
}

// Builds the printer choice and the text fields of the sheet. The printer frame stays hidden and
// the search text visible until loadPrinters() has an answer.
QWidget* AlarmSettingsCard::buildSheetSection(QWidget* parent) {
    const QJsonObject settings = m_context.store().getSettings();
    m_sheetSection = new QWidget(parent);
    auto* layout = new QVBoxLayout(m_sheetSection);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(boldLabel(S(kPrinterHeading), m_sheetSection));

    // Also serves as the place for an error text that comes back from the printer query.
    m_printerSearch = new QLabel(S(kPrinterSearch), m_sheetSection);
    m_printerSearch->setObjectName(QStringLiteral("printerSearch"));
    QFont italic = m_printerSearch->font();
    italic.setItalic(true);
    m_printerSearch->setFont(italic);
    layout->addWidget(m_printerSearch);
    m_printerFrame = new QFrame(m_sheetSection);
    m_printerFrame->setObjectName(QStringLiteral("printerList"));
    m_printerFrame->setAccessibleName(S(kPrinterList));
    // The selector keeps the border on the frame itself; the printer rows inside would otherwise
    // take it over.
    m_printerFrame->setStyleSheet(QStringLiteral("#printerList { border: 1px solid %1; border-radius: 8px; }")
                                      .arg(AppThemes::of(parent).outline.name()));
    auto* frameLayout = new QVBoxLayout(m_printerFrame);
    frameLayout->setContentsMargins(4, 4, 4, 4);
    frameLayout->setSpacing(0);
    m_printerFrame->hide();
    layout->addWidget(m_printerFrame);

    layout->addSpacing(4);
    layout->addWidget(boldLabel(S(kSheetHeading), m_sheetSection));
    // Makes one text field bound to one setting. The stored text is set before the handler is
    // connected, so filling the field does not save it. key is a view, and copying it into the
    // handler copies no characters: it has to refer to text that lives as long as the field, as
    // the constants passed below do.
    const auto field = [&](const char* label, const char* hint, const QString& text, QLatin1StringView key,
                           const char* name) {
        auto* input = new TextField(S(label), S(hint), 1, m_sheetSection);
        input->setObjectName(QString::fromLatin1(name));
        input->setLengthLimit(SettingsCatalogue::sheetTextLimit(key));
        input->setText(text);
        // Every change is stored at once, the whole text of the field.
        connect(input, &TextField::textChanged, this,
                [this, key](const QString& value) { SettingsWriter::save(m_context.store(), key, value); });
        layout->addWidget(input);
        return input;
    };
    m_org = field(kOrg, kOrgHint, SettingsCatalogue::orgNameForCard(settings),
                  SettingsCatalogue::kDepescheOrgName, "orgName");
    m_header = field(kHeader, kHeaderHint, SettingsCatalogue::headerTitleForCard(settings),
                     SettingsCatalogue::kDepescheHeaderTitle, "headerTitle");
    m_callback = field(kCallback, kCallbackHint, SettingsCatalogue::callbackForCard(settings),
                       SettingsCatalogue::kDepescheCallbackPhone, "callbackPhone");
    return m_sheetSection;
}

// Holds the test announcement, the test print and the chain check. The first two are kept as
// members because their coroutines disable them while they wait.
QWidget* AlarmSettingsCard::buildSelfTestRow(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(boldLabel(S(kSelfTestHeading), holder));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    const ThemeColors theme = AppThemes::of(parent);
    const auto button = [&](const char* text, const char* icon, const char* name) {
        auto* b = outlinedButton(theme, QString::fromLatin1(icon), S(text), holder);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    m_testAnnouncement = button(kTestAnnouncement, "campaign", "testAnnouncement");
    m_testPrint = button(kTestPrint, "print", "testPrint");
    // This button is not made by outlinedButton(), so icon, style and height are set here to make
    // it match its neighbours.
    auto* chainCheck = new ChainCheckButton(m_context, holder);
    chainCheck->setIcon(MaterialIcon::icon(QStringLiteral("fact_check"), theme.primary, 18));
    chainCheck->setStyleSheet(outlinedButtonStyle(theme));
    chainCheck->setMinimumHeight(36);
    buttons->addWidget(chainCheck);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_testAnnouncement, &QPushButton::clicked, this,
            [this] { startDetached(runTestAnnouncement()); });
    connect(m_testPrint, &QPushButton::clicked, this, [this] { startDetached(runTestPrint()); });
    return holder;
}

// Brings status box, lists and connect button in line with the store and with m_busy. It runs at
// the end of createBody(), on each change of the store and from setBusy(). It saves nothing, so a
// change signal cannot start a loop through it. m_ports stands for the whole body: while it is
// null there is nothing to update.
void AlarmSettingsCard::refresh() {
    if (!m_ports)
        return;
    const QJsonObject settings = m_context.store().getSettings();
    m_connected = SettingsCatalogue::culConnected(settings);
    const QString storedPort = SettingsCatalogue::comPort(settings);
    const int storedBaud = SettingsCatalogue::comBaudRate(settings);
    // The remembered port follows the store unless the user is typing in this window. The list
    // below is set from the stored port either way.
    if (m_portText != storedPort && !textInputHasFocus(window()))
        m_portText = storedPort;

    // The window's own service lists the ports, afresh on every redraw.
    const QStringList ports =
        m_context.radioStick() ? m_context.radioStick()->availablePorts() : QStringList();
    {
        // Refilling the list sends index changes; the blocker keeps them from listeners until the
        // block ends.
        const QSignalBlocker quiet(m_ports);
        QStringList shown;
        for (int i = 0; i < m_ports->count(); ++i)
            shown << m_ports->itemText(i);
        // The list is refilled just when the ports differ, as clearing it on each change of the
        // store would disturb an open list.
        if (shown != ports) {
            m_ports->clear();
            m_ports->addItems(ports);
        }
        // The stored port if it is present, else the first one, else no selection, which shows the
        // placeholder. With COM3 and COM7 listed, a stored COM7 gives index 1 and a stored COM9
        // gives 0. The list can therefore show another port than the store holds, and connecting
        // goes by the list.
        m_ports->setCurrentIndex(ports.contains(storedPort) ? static_cast<int>(ports.indexOf(storedPort))
                                                            : (ports.isEmpty() ? -1 : 0));
    }
    {
        const QSignalBlocker quiet(m_bauds);
        // findData() gives -1 for a rate that is not on the list, which leaves the box without a
        // selection: a stored 19200 shows nothing, while a stored -1 finds the entry for
        // detection.
        m_bauds->setCurrentIndex(m_bauds->findData(storedBaud));
    }
    // Port and rate cannot be changed while the stick is connected; the user has to disconnect
    // first.
    m_ports->setEnabled(!m_connected);
    m_bauds->setEnabled(!m_connected);

    const ThemeColors theme = AppThemes::of(this);
    const QColor state = m_connected ? kGreen : kOrange;
    QColor tint = state;
    // A faint wash of the state colour: 40 of 255 is about 16 percent, 28 about 11 percent.
    tint.setAlpha(theme.dark ? 40 : 28);
    // The ground needs HexArgb, as plain name() drops the alpha. Green in the dark theme gives
    // "#284caf50", where 28 is hexadecimal for 40.
    m_statusBox->setStyleSheet(
        QStringLiteral("#stickStatus { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(tint.name(QColor::HexArgb), state.name()));
    m_statusIcon->setText(m_connected ? QStringLiteral("check_circle")
                                      : QStringLiteral("radio_button_unchecked"));
    m_statusIcon->setStyleSheet(QStringLiteral("color: %1;").arg(state.name()));
    m_status->setText(m_connected ? S(kReady) : S(kNotConnected));
    m_status->setStyleSheet(QStringLiteral("color: %1;").arg(theme.text.name()));
    m_firmware->setText(S(kFirmware) + SettingsCatalogue::culFirmware(settings));

    m_connect->setText(m_connected ? S(kDisconnect) : S(kConnect));
    // No icon while busy, as the busy indicator then turns beside the button.
    m_connect->setIcon(
        m_busy ? QIcon()
               : MaterialIcon::icon(m_connected ? QStringLiteral("power_off") : QStringLiteral("power"),
                                    m_connected ? QColor(Qt::white) : theme.primary, 18));
    // Disconnecting is shown as a filled red button, connecting as an outlined one in the theme's
    // colours.
    m_connect->setStyleSheet(m_connected
                                 ? QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                                  " border-radius: 6px; padding: 8px 14px; }")
                                       .arg(kRed.name())
                                 : outlinedButtonStyle(theme));
    m_connectBusy->setVisible(m_busy);
    // Disconnecting needs no port, so a connected stick keeps the button usable even when the port
    // list is empty. Connecting needs a port to be shown.
    m_connect->setEnabled(!m_busy && (m_connected || !shownPort().isEmpty()));
}

// The port the user sees, or an empty string without a selection. Both refresh() and
// toggleCulConnection() go by it, so the button is enabled for the same port that is then used.
QString AlarmSettingsCard::shownPort() const {
    return m_ports->currentIndex() >= 0 ? m_ports->currentText() : QString();
}

// Asks the master for the system's printers. The card may be closed during the wait, so the
// coroutine holds a QPointer and its own copy of the port, and touches members through self
// afterwards.
QCoro::Task<> AlarmSettingsCard::loadPrinters() {
    QPointer<AlarmSettingsCard> self(this);
    const WindowPort port = m_context.port();
    try {
        const QJsonValue answer =
            co_await port.invoke(WindowFacility::kMasterId, QString(WindowMethod::kGetPrinters));
        // self is null once the card has been destroyed; the answer is then dropped.
        if (!self)
            co_return;
        // A failure comes as an object with an error text. On an array the lookup by key gives an
        // undefined value and thus an empty string, so a normal answer passes on. With the list
        // emptied, the search label is visible and carries the problem.
        if (const QString problem = answer[WindowKey::kError].toString(); !problem.isEmpty()) {
            self->m_printers.clear();
            self->showPrinters();
            self->m_printerSearch->setText(problem);
            co_return;
        }
        // An answer that is neither an error nor a list leaves the search text as it is.
        if (!answer.isArray())
            co_return;
        QList<SystemPrinter> printers;
        for (const QJsonValue& entry : answer.toArray()) {
            const QJsonObject map = entry.toObject();
            // Missing entries become an empty name and false, as QJsonValue converts to defaults
            // instead of throwing.
            printers.append(
                {map.value(WindowKey::kName).toString(), map.value(WindowKey::kIsDefault).toBool()});
        }
        self->m_printers = printers;
        self->showPrinters();
    } catch (...) {
        // A failed call is logged and the card keeps its present state.
        debugLine(S(kDiagPrinters) + currentExceptionText());
    }
}

// Rebuilds the rows from m_printers. deleteLater() removes the old rows once control is back in
// the event loop, so one that is still handling a signal is not destroyed under it. The member
// list is cleared at once, so it holds the new rows alone.
void AlarmSettingsCard::showPrinters() {
    for (CheckRow* row : std::as_const(m_printerRows))
        row->deleteLater();
    m_printerRows.clear();
    for (const SystemPrinter& printer : std::as_const(m_printers)) {
        auto* row = new CheckRow(printer.name, printer.isDefault ? S(kDefaultPrinter) : S(kOtherPrinter),
                                 m_printerFrame);
        row->setObjectName(printer.name);
        // Ticked before the handler is connected, or restoring the selection would count as a
        // click and save it.
        row->setChecked(m_selectedPrinters.contains(printer.name));
        const QString name = printer.name;
        connect(row, &QCheckBox::toggled, this, [this, name](bool ticked) { tickPrinter(name, ticked); });
        m_printerFrame->layout()->addWidget(row);
        m_printerRows.append(row);
    }
    // Either the frame or the search label is visible: without rows the label returns, with at
    // least one row it gives way.
    m_printerFrame->setVisible(!m_printerRows.isEmpty());
    m_printerSearch->setVisible(m_printerRows.isEmpty());
    ThemeText::apply(m_printerFrame);
    followHeadInTabOrder();
}

// Keeps the selection in step with one row and stores all of it as one text. With A and B
// selected, ticking C saves "A,B,C". The check for an existing name avoids duplicates.
void AlarmSettingsCard::tickPrinter(const QString& name, bool ticked) {
    // Names of printers the system no longer reports stay selected.
    if (ticked && !m_selectedPrinters.contains(name))
        m_selectedPrinters.append(name);
    // Removes each occurrence, so a name that was stored twice does not survive being unticked.
    if (!ticked)
        m_selectedPrinters.removeAll(name);
    SettingsWriter::save(m_context.store(), SettingsCatalogue::kPrinterNames,
                         m_selectedPrinters.join(QLatin1Char(',')));
}

// Sets the flag and redraws, so button and busy indicator change together. Each path through
// toggleCulConnection() that sets it also clears it, as long as the card exists.
void AlarmSettingsCard::setBusy(bool busy) {
    m_busy = busy;
    refresh();
}

// Disconnects or connects, depending on m_connected as refresh() last read it. The flag is set
// before the first wait, so a second click during the wait ends at this check.
QCoro::Task<> AlarmSettingsCard::toggleCulConnection() {
    if (m_busy)
        co_return;
    QPointer<AlarmSettingsCard> self(this);
    const WindowPort port = m_context.port();
    // Used up to the first wait of either branch; the disconnect branch fetches it anew through
    // self afterwards.
    IncidentProvider* store = &m_context.store();
    if (m_connected) {
        setBusy(true);
        try {
            co_await port.invoke(WindowFacility::kMasterId, QString(WindowMethod::kCulDisconnect));
            // The store goes with the window. The master's snapshot tells the
            // stick's state anyway, so a closed window leaves the rest out.
            if (!self)
                co_return;
            store = &self->m_context.store();
            // Both sent before either answer: nothing touches the store after a wait.
            QCoro::Task<> state =
                store->saveSetting(QString(SettingsCatalogue::kCulConnectedState), S("false"));
            QCoro::Task<> firmware =
                store->saveSetting(QString(SettingsCatalogue::kCulFirmwareString), S("Nicht verbunden"));
            // Both saves are already under way, as QCoro tasks start when they are created.
            // Awaiting them here just collects the results, and the order does not matter.
            co_await std::move(state);
            co_await std::move(firmware);
            // Two more waits have passed, so the card is checked again before the store is reached
            // through it.
            if (self)
                co_await self->m_context.store().rehydrateState();
        } catch (...) {
            // A failure in one step skips the rest of the block, but the code below still ends the
            // busy state.
            debugLine(S(kDiagDisconnect) + currentExceptionText());
        }
        if (self)
            self->setBusy(false);
        co_return;
    }

    // The port the list shows: with one entry the selection never changes.
    const QString portName = shownPort().trimmed();
    // Covers a call without any port to use, for example when the list has become empty; the busy
    // state has not been set yet.
    if (portName.isEmpty())
        co_return;
    // Taken from the store, which the choice in the list has already updated, and read before the
    // first wait, while the store is certain to exist.
    const int baud = SettingsCatalogue::comBaudRate(store->getSettings());
    setBusy(true);
    // Starts as true so that the message below appears just for an answer of false. An exception
    // leaves it true and goes to the log instead.
    bool connected = true;
    try {
        // The list may show its first entry instead of the stored port, so the port in use is
        // saved before connecting. port, portName and baud are locals of the coroutine and stay
        // valid even if the window closes during this wait.
        co_await store->saveSetting(QString(SettingsCatalogue::kComPort), portName);
        const QJsonValue answer =
            co_await port.invoke(WindowFacility::kMasterId, QString(WindowMethod::kCulConnect),
                                 jsonObject(WindowKey::kPort, portName, WindowKey::kTargetBaud, baud));
        // toBool() gives false for anything that is not a boolean, so an unexpected answer counts
        // as no connection.
        connected = answer.toBool();
    } catch (...) {
        debugLine(S(kDiagConnect) + currentExceptionText());
    }
    if (!self)
        co_return;
    // The button becomes usable again before the message shows, so the user can try again at once.
    self->setBusy(false);
    if (!connected)
        SnackBar::show(self, S(kConnectFailed).arg(portName));
}

// Asks the master to play the test announcement and reports the outcome in a snack bar. The button
// stays disabled during the wait, so the test cannot be started twice from this card.
QCoro::Task<> AlarmSettingsCard::runTestAnnouncement() {
    QPointer<AlarmSettingsCard> self(this);
    const WindowPort port = m_context.port();
    m_testAnnouncement->setEnabled(false);
    // Preset with the failure text, which stays in place if the call throws.
    QString message = S(kAnnouncementFailed);
    try {
        const QJsonValue spoken =
            co_await port.invoke(WindowFacility::kMasterId, QString(WindowMethod::kTestAnnouncement));
        // The call succeeded in both cases; false means that no alarm monitor is open to play the
        // announcement.
        message = spoken.toBool() ? S(kAnnouncementStarted) : S(kNoAlarmMonitor);
    } catch (...) {
        debugLine(S(kDiagSelfTest) + currentExceptionText());
    }
    if (!self)
        co_return;
    // Reached after success and after failure alike, so the button does not stay locked.
    self->m_testAnnouncement->setEnabled(true);
    SnackBar::show(self, message);
}

// Sends a test page through the master. An empty selection on the card is answered at once,
// without a request and without disabling the button.
QCoro::Task<> AlarmSettingsCard::runTestPrint() {
    if (m_selectedPrinters.isEmpty()) {
        SnackBar::show(this, S(kNoPrinterChosen));
        co_return;
    }
    QPointer<AlarmSettingsCard> self(this);
    const WindowPort port = m_context.port();
    m_testPrint->setEnabled(false);
    QString message = S(kTestPrintFailed);
    try {
        const QJsonValue reply =
            co_await port.invoke(WindowFacility::kMasterId, QString(WindowMethod::kPrintTestSheet));
        const QJsonObject answer = reply.toObject();
        // The master reports its own count of selected printers, which need not match this card's
        // list. A missing number reads as 0 and gives the same message as no selection.
        const int selected = answer.value(WindowKey::kSelected).toInt();
        // The two arg() calls fill %1 and %2 in turn: 2 accepted of 3 selected reads "Testseite an
        // 2 von 3 Druckern übergeben."
        if (selected == 0)
            message = S(kNoPrinterChosen);
        else
            message = S(kTestPrinted).arg(answer.value(WindowKey::kAccepted).toInt()).arg(selected);
    } catch (...) {
        debugLine(S(kDiagSelfTest) + currentExceptionText());
    }
    // The card may have been closed during the wait; there is then no button to release and no
    // place for a message.
    if (!self)
        co_return;
    self->m_testPrint->setEnabled(true);
    SnackBar::show(self, message);
}

} // namespace talvorn
