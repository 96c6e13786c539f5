// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/hall_display_card.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/ipc/window_protocol.h"
#include "core/master_features/hall_display/hall_display.h"
#include "core/master_features/hall_display/link_qr_code.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/settings/settings_writer.h"
#include "ui/theme/app_themes.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/outlined_button.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/switch_row.h"
#include "ui/widgets/text_field.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDebug>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Switches the hall monitor, edits its port and address, and shows what the master reports about
// it. Two sources feed the card: the settings store fills the input fields through showSettings,
// and the master's answers fill the state line, link, QR code and display list through showStatus.
// Edits go to the store, and a later poll tells whether they took effect. The widgets do not exist
// until createBody has run, so both functions check for that before touching them. Coroutines hold
// a QPointer to the card, because it can be destroyed while they wait.
const char* const kTitle = "Hallenmonitor";
const char* const kSubtitleOff = "Aus: Alarm-Monitor im Browser, für Bildschirme in der Fahrzeughalle";
const char* const kSubtitleOn = "An: %1 Anzeige(n) verbunden";
const char* const kHint = "Zeigt den Alarm-Monitor als Webseite auf jedem Bildschirm im Netz der Wache, "
                          "nur zum Ansehen. Wer den Link mit seinem Schlüssel kennt, sieht Fahrzeuge, "
                          "Einsätze und Alarmkarten; Meldende und Bemerkungen werden nicht gezeigt.";
const char* const kSwitch = "Hallenmonitor einschalten";
const char* const kPort = "Port";
const char* const kAddress = "Angezeigte Adresse (leer: automatisch)";
const char* const kAddressHint = "z.B. 192.168.178.20 oder leitstelle.wache.lan";
const char* const kAddressInvalid =
    "Keine gültige Adresse: eine IP-Adresse oder ein Rechnername wie leitstelle.wache.lan";
const char* const kStateOff = "Ausgeschaltet.";
const char* const kStateStarting = "Wird gestartet …";
const char* const kStateListening = "Bereit auf Port %1.";
const char* const kStateFailed = "Port %1 konnte nicht geöffnet werden: %2";
const char* const kNoAnswer = "Das Hauptfenster antwortet nicht.";
const char* const kLinkHeading = "Link für die Anzeigen (auch als QR-Code zum Scannen):";
const char* const kQrName = "QR-Code des Links";
const char* const kCopy = "Link kopieren";
const char* const kCopied = "Link in die Zwischenablage kopiert.";
const char* const kRenew = "Neuen Schlüssel erzeugen";
const char* const kRenewQuestion = "Neuen Schlüssel erzeugen?";
const char* const kRenewMessage =
    "Alle verbundenen Anzeigen werden getrennt, und der bisherige Link öffnet nicht mehr.";
const char* const kCancel = "Abbrechen";
const char* const kRenewConfirm = "Erzeugen";
const char* const kRenewed = "Neuer Schlüssel erzeugt; alle Anzeigen wurden getrennt.";
const char* const kRenewFailed = "Der neue Schlüssel konnte nicht gespeichert werden.";
const char* const kDisplaysHeading = "Verbundene Anzeigen: %1";
const char* const kDisplayLine = "%1 · verbunden seit %2 Uhr · letzte Antwort vor %3 s";

constexpr int kPollMs = 1000;
constexpr int kQrModule = 4;

// Gives a heading with the count and then a line for each display; with no displays, only the
// heading with 0 is left.
QString displayLines(const QJsonArray& displays, qint64 now) {
    QStringList lines{S(kDisplaysHeading).arg(displays.size())};
    for (const QJsonValue& v : displays) {
        const QJsonObject d = v.toObject();
        // JSON numbers are doubles, which hold millisecond timestamps exactly. A missing field
        // reads as 0, the start of 1970.
        const QDateTime since =
            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(d[WindowKey::kConnectedAt].toDouble()));
        // The division drops the fraction: now 12700 and last answer 10000 give 2700 / 1000 = 2
        // seconds.
        const qint64 silent = (now - static_cast<qint64>(d[WindowKey::kLastAnswer].toDouble())) / 1000;
        // The first arg call fills %1 and %2 in one pass and leaves %3 for the seconds. A last
        // answer stamped later than now would give a negative number, which is raised to 0.
        lines << S(kDisplayLine)
                     .arg(d[WindowKey::kAddress].toString(), since.toString(QStringLiteral("HH:mm:ss")))
                     .arg(std::max<qint64>(0, silent));
    }
    return lines.join(QLatin1Char('\n'));
}
} // namespace

HallDisplayCard::HallDisplayCard(WindowContext& context, QWidget* parent)
    : SettingsCard(QStringLiteral("hall_display"), QStringLiteral("cast"), S(kTitle), S(kSubtitleOff),
                   parent),
      m_context(context) {
    // Only the interval is set here; showEvent starts the timer and hideEvent stops it.
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, [this] { startDetached(askStatus()); });
    connect(&m_context.store(), &IncidentProvider::changed, this, &HallDisplayCard::showSettings);
    showSettings();
}

// Builds the widgets first and fills them at the end, from the stored settings and from the last
// status. Answers can arrive before the body exists, and m_status has kept the latest one for this
// moment.
QWidget* HallDisplayCard::createBody() {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 0, 16, 16);
    layout->setSpacing(12);

    auto* hint = new QLabel(S(kHint), body);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(hint);

    m_switch = new SwitchRow(S(kSwitch), body);
    m_switch->setObjectName(QStringLiteral("hallDisplaySwitch"));
    layout->addWidget(m_switch);
    // Runs for changes by the user, since showSettings blocks the signal when it sets the switch.
    // The setting is stored as the text "true" or "false".
    connect(m_switch, &QCheckBox::toggled, this, [this](bool on) {
        SettingsWriter::save(m_context.store(), SettingsCatalogue::kHallDisplayEnabled,
                             on ? QStringLiteral("true") : QStringLiteral("false"));
        // Bridges the time until the next answer of the master, which then overwrites this text.
        m_state->setText(on ? S(kStateStarting) : S(kStateOff));
    });

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* portColumn = new QVBoxLayout;
    auto* portLabel = new QLabel(S(kPort), body);
    QFont labelFont = portLabel->font();
    labelFont.setPixelSize(13);
    portLabel->setFont(labelFont);
    portLabel->setForegroundRole(QPalette::PlaceholderText);
    m_port = new QSpinBox(body);
    // Shaped like the address field beside it; the arrow keys still step the number.
    m_port->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_port->setMinimumHeight(38);
    // Room for six digits, one more than the longest port number needs, plus 32 pixels for the
    // frame and margins.
    m_port->setFixedWidth(m_port->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 32);
    m_port->setObjectName(QStringLiteral("hallDisplayPort"));
    // Ports below 1024 need extra rights on Unix-like systems, and 65535 is the highest port
    // number. A value set outside the range is moved to the nearer end.
    m_port->setRange(1024, 65535);
    m_port->setAccessibleName(S(kPort));
    // valueChanged then waits for Enter, a step or the loss of focus. Otherwise typing 50123 would
    // pass through 5012, which is in range itself and would be saved on the way.
    m_port->setKeyboardTracking(false);
    portLabel->setBuddy(m_port);
    portColumn->addWidget(portLabel);
    portColumn->addWidget(m_port);
    portColumn->addStretch(1);
    row->addLayout(portColumn);
    m_address = new TextField(S(kAddress), S(kAddressHint), 1, body);
    m_address->setObjectName(QStringLiteral("hallDisplayAddress"));
    row->addWidget(m_address, 1);
    layout->addLayout(row);
    // While it has the focus, the field can lag behind the store. Entering the port that the store
    // already holds then writes nothing.
    connect(m_port, &QSpinBox::valueChanged, this, [this](int port) {
        if (port != SettingsCatalogue::hallDisplayPort(m_context.store().getSettings()))
            SettingsWriter::save(m_context.store(), SettingsCatalogue::kHallDisplayPort,
                                 QString::number(port));
    });
    // An empty result means valid. Blank input passes because it stands for the automatic address;
    // other text has to satisfy HallDisplay::isValidAddress after trimming.
    m_address->setValidator([](const QString& text) {
        const QString address = text.trimmed();
        return address.isEmpty() || HallDisplay::isValidAddress(address) ? QString() : S(kAddressInvalid);
    });
    // editingFinished can come twice, on Enter and again when the field loses the focus; the
    // comparison in saveAddress drops a repeat once the store has the new address.
    connect(m_address->lineEdit(), &QLineEdit::editingFinished, this, &HallDisplayCard::saveAddress);

    m_state = new QLabel(body);
    m_state->setObjectName(QStringLiteral("hallDisplayState"));
    m_state->setWordWrap(true);
    layout->addWidget(m_state);

    // Holds everything that makes sense only with a link. showStatus shows or hides it as the
    // parent widget of m_link, so the label must stay a direct child of this box.
    auto* linkBox = new QWidget(body);
    linkBox->setObjectName(QStringLiteral("hallDisplayLinkBox"));
    auto* linkLayout = new QHBoxLayout(linkBox);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    linkLayout->setSpacing(16);
    m_qr = new QLabel(linkBox);
    m_qr->setObjectName(QStringLiteral("hallDisplayQrCode"));
    m_qr->setAccessibleName(S(kQrName));
    linkLayout->addWidget(m_qr, 0, Qt::AlignTop);
    auto* linkColumn = new QVBoxLayout;
    linkColumn->addWidget(new QLabel(S(kLinkHeading), linkBox));
    m_link = new QLabel(linkBox);
    m_link->setObjectName(QStringLiteral("hallDisplayLink"));
    m_link->setWordWrap(true);
    m_link->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Must follow setTextInteractionFlags, which sets a click-only focus policy of its own for
    // selectable text. With StrongFocus the link can also be reached with the Tab key.
    m_link->setFocusPolicy(Qt::StrongFocus);
    QFont mono = m_link->font();
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    m_link->setFont(mono);
    linkColumn->addWidget(m_link);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    const ThemeColors theme = AppThemes::of(this);
    // Adds each button to the row as it is created, so the order of the calls is the order on
    // screen. It captures locals by reference and must not outlive createBody.
    const auto button = [&](const char* text, const char* icon, const char* name) {
        auto* b = outlinedButton(theme, QString::fromLatin1(icon), S(text), linkBox);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    m_copy = button(kCopy, "content_copy", "hallDisplayCopy");
    m_renew = button(kRenew, "key", "hallDisplayRenew");
    buttons->addStretch(1);
    linkColumn->addLayout(buttons);
    m_displays = new QLabel(linkBox);
    m_displays->setObjectName(QStringLiteral("hallDisplayDisplays"));
    m_displays->setWordWrap(true);
    m_displays->setTextInteractionFlags(Qt::TextSelectableByMouse);
    linkColumn->addWidget(m_displays);
    linkColumn->addStretch(1);
    linkLayout->addLayout(linkColumn, 1);
    layout->addWidget(linkBox);
    connect(m_copy, &QPushButton::clicked, this, [this] {
        // Takes the link as showStatus last stored it, whatever part of the label is selected.
        QApplication::clipboard()->setText(m_shownLink);
        SnackBar::show(this, S(kCopied));
    });
    connect(m_renew, &QPushButton::clicked, this, [this] { startDetached(renewKey()); });

    showSettings();
    showStatus(m_status);
    return body;
}

// The timer's first tick comes only after a full interval, so one question goes out at once.
void HallDisplayCard::showEvent(QShowEvent* event) {
    SettingsCard::showEvent(event);
    m_poll.start();
    startDetached(askStatus());
}

// Ends the polling only. An answer still under way is shown when it arrives.
void HallDisplayCard::hideEvent(QHideEvent* event) {
    m_poll.stop();
    SettingsCard::hideEvent(event);
}

void HallDisplayCard::showSettings() {
    // m_switch stands for the whole body: while it is null, the port and address fields are
    // missing too.
    if (!m_switch)
        return;
    const QJsonObject settings = m_context.store().getSettings();
    {
        // Without the blocker, loading the stored value would run the toggled handler, which saves
        // it again and overwrites the state line.
        const QSignalBlocker quiet(m_switch);
        m_switch->setChecked(SettingsCatalogue::hallDisplayEnabled(settings));
    }
    // A port being typed is left alone; the next change in the store after the focus has gone
    // brings the field up to date. The address below follows the same rule.
    if (!m_port->hasFocus()) {
        const QSignalBlocker quiet(m_port);
        m_port->setValue(SettingsCatalogue::hallDisplayPort(settings));
    }
    if (!m_address->lineEdit()->hasFocus())
        m_address->setText(SettingsCatalogue::hallDisplayAddress(settings));
}

// Text that fails the validator is not saved, so the store keeps the former address. Otherwise the
// trimmed text is compared with the stored one and written only if it differs.
void HallDisplayCard::saveAddress() {
    if (!m_address->validate())
        return;
    const QString address = m_address->text().trimmed();
    if (address != SettingsCatalogue::hallDisplayAddress(m_context.store().getSettings()))
        SettingsWriter::save(m_context.store(), SettingsCatalogue::kHallDisplayAddress, address);
}

// Asks once and passes the answer to showStatus. While a question is open, further calls return at
// once, so a slow master does not gather a queue of timer ticks.
QCoro::Task<> HallDisplayCard::askStatus() {
    if (m_asking)
        co_return;
    m_asking = true;
    QPointer<HallDisplayCard> self(this);
    // Stays empty when the call throws; showStatus reads an empty object as no answer.
    QJsonObject status;
    try {
        const QJsonValue answer = co_await m_context.port().invoke(WindowFacility::kMasterId,
                                                                   QString(WindowMethod::kHallDisplayStatus));
        status = answer.toObject();
    } catch (...) {
        qDebug().noquote() << S("[Settings] Hallenmonitor-Status nicht erhalten: ") + currentExceptionText();
    }
    // The card may be gone after the wait, so this check has to come before any member is used.
    if (!self)
        co_return;
    // Reached after an answer as well as after a failure. If it were left set, no later tick would
    // ask again.
    m_asking = false;
    showStatus(status);
}

void HallDisplayCard::showStatus(const QJsonObject& status) {
    // Kept before the check for the body, so that createBody can show it later.
    m_status = status;
    const bool enabled = status[WindowKey::kEnabled].toBool();
    const bool listening = status[WindowKey::kListening].toBool();
    const QJsonArray displays = status[WindowKey::kDisplays].toArray();
    // Set even without a body, because the subtitle belongs to the card itself. Two displays give
    // "An: 2 Anzeige(n) verbunden".
    setSubtitle(listening ? S(kSubtitleOn).arg(displays.size()) : S(kSubtitleOff));
    if (!m_state)
        return;
    const int port = status[WindowKey::kPort].toInt();
    const QString error = status[WindowKey::kError].toString();
    // The order decides which text wins: no answer, then listening, then an error, then the
    // switch. An answer with enabled true, listening false and no error thus reads "Wird gestartet
    // …".
    if (status.isEmpty())
        m_state->setText(S(kNoAnswer));
    else if (listening)
        m_state->setText(S(kStateListening).arg(port));
    else if (!error.isEmpty())
        m_state->setText(S(kStateFailed).arg(port).arg(error));
    else
        m_state->setText(enabled ? S(kStateStarting) : S(kStateOff));

    // A link counts only while the master is listening; in any other state it is dropped and its
    // box hidden.
    const QString link = listening ? status[WindowKey::kLink].toString() : QString();
    m_link->parentWidget()->setVisible(!link.isEmpty());
    // Polls repeat the same link, so the QR code is drawn again only when the link has changed.
    if (link != m_shownLink) {
        m_shownLink = link;
        m_link->setText(link);
        const QImage code = link.isEmpty() ? QImage() : LinkQrCode::image(link, kQrModule);
        // An empty link or a null image clears the label, so no code of an earlier link stays on
        // screen.
        m_qr->setPixmap(code.isNull() ? QPixmap() : QPixmap::fromImage(code));
    }
    m_displays->setText(displayLines(displays, m_context.clock().now().toMSecsSinceEpoch()));
}

// Asks the user first, then has the master make the new key, reports the outcome and polls for the
// new link.
QCoro::Task<> HallDisplayCard::renewKey() {
    QPointer<HallDisplayCard> self(this);
    ConfirmDialog::Options question;
    question.title = S(kRenewQuestion);
    question.iconName = QStringLiteral("key");
    question.message = S(kRenewMessage);
    question.cancelText = S(kCancel);
    question.confirmText = S(kRenewConfirm);
    // The dialog can stay open longer than the card lives, so self is tested after the answer.
    // Declining ends here without a message.
    if (!co_await ConfirmDialog::ask(this, question) || !self)
        co_return;
    // Stays false when the call throws and when the answer is not true, so both cases show the
    // same failure text.
    bool renewed = false;
    try {
        renewed = (co_await m_context.port().invoke(WindowFacility::kMasterId,
                                                    QString(WindowMethod::kRenewHallDisplayKey)))
                      .toBool();
    } catch (...) {
        qDebug().noquote() << S("[Settings] Neuer Hallenmonitor-Schlüssel: ") + currentExceptionText();
    }
    if (!self)
        co_return;
    SnackBar::show(self, renewed ? S(kRenewed) : S(kRenewFailed));
    // Fetches the new link without waiting for the timer. If a question is already open, this
    // returns at once and a later tick brings the link.
    co_await self->askStatus();
}

} // namespace talvorn
