// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/location_card.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/outputs/web/geocoding_client.h"
#include "core/outputs/web/web_identity.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/settings/service_addresses_section.h"
#include "ui/settings/settings_writer.h"
#include "ui/theme/app_themes.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/text_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Edits the home address, the contact for map services, the radar source and the address
// suggestions, and shows the home coordinates. An address takes the longest path: it is saved,
// looked up by the geocoding client, and the coordinates found are saved too. The store's changed
// signal then runs showCoordinates, which refreshes the labels, the radar choice and the checkbox
// but not the two text fields. m_lookups counts the running searches for the busy state and the
// save button. Coroutines hold a QPointer to the card, because it can be destroyed while they
// wait.
const char* const kTitle = "Standort & Wetter-Zentrale";
const char* const kSubtitle = "Heimatadresse und Koordinaten für Wetterdaten";
const char* const kHint =
    "Hinterlege hier die Adresse deiner Hauptwache oder des Bereitstellungsraums für den BF-Tag.";
const char* const kAddress = "Heimatadresse (z.B. Markt 1, Morlenstedt)";
const char* const kSave = "Speichern";
const char* const kLatitude = "Breitengrad (Lat): ";
const char* const kLongitude = "Längengrad (Lon): ";
const char* const kFound = "Standort erfolgreich gespeichert und geocodiert.";
const char* const kNotFound = "Adresse konnte nicht geocodiert werden.";
const char* const kFailed = "Fehler bei der Verbindung zum Geocoding-Dienst: ";
const char* const kContact = "Kontakt für Kartendienste";
const char* const kContactHint = "E-Mail- oder Webadresse der Wehr, z.B. jugendfeuerwehr@morlenstedt.de";
const char* const kContactMissing =
    "Ohne Kontakt sucht Talvorn keine Adressen: Die Karten- und Adressdienste verlangen, dass jede "
    "Anfrage nennt, wer sie stellt. Talvorn sendet ihn als „Talvorn/<Version> (+Kontakt)“.";
const char* const kContactWrong = "Bitte eine E-Mail-Adresse (name@wehr.de) oder eine Webadresse (https://…) "
                                  "ohne Leerzeichen eingeben.";
const char* const kContactSaved = "Kontakt für Kartendienste gespeichert.";
const char* const kRadarSource = "Regenradar-Quelle";
const char* const kRadarRainViewer = "RainViewer";
const char* const kRadarDwd = "DWD (Deutschland)";
const char* const kRadarSaved = "Regenradar-Quelle gespeichert.";
const char* const kCandidates = "Adressvorschläge anzeigen";
const char* const kCandidatesTip =
    "Die Adresssuche fragt bis zu fünf Treffer ab und lässt bei mehreren den richtigen wählen.";
const char* const kCandidatesOn = "Adresssuchen bieten jetzt bis zu fünf Treffer zur Auswahl an.";
const char* const kCandidatesOff = "Adresssuchen übernehmen wieder den ersten Treffer.";

} // namespace

LocationCard::LocationCard(WindowContext& context, QWidget* parent)
    : SettingsCard(QStringLiteral("location"), QStringLiteral("map"), S(kTitle), S(kSubtitle), parent),
      m_context(context), m_network(new QNetworkAccessManager(this)) {
    // Connected before the body exists; until then showCoordinates returns without doing anything.
    connect(&m_context.store(), &IncidentProvider::changed, this, &LocationCard::showCoordinates);
}

QWidget* LocationCard::createBody() {
    const ThemeColors theme = AppThemes::of(this);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 0, 16, 16);
    layout->setSpacing(12);

    auto* hint = new QLabel(S(kHint), body);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(hint);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_address = new TextField(S(kAddress), QString(), 1, body);
    m_address->setObjectName(QStringLiteral("homeAddress"));
    // Read once, when the body is built. showCoordinates leaves the field alone, so a change in
    // the store does not overwrite an address being typed.
    m_address->setText(SettingsCatalogue::homeAddress(m_context.store().getSettings()));
    row->addWidget(m_address, 1);
    // Its place stays when the button is hidden, so the field keeps its width.
    m_saveSlot = new QWidget(body);
    auto* slot = new QVBoxLayout(m_saveSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the button to the lower edge of the slot.
    slot->addStretch(1);
    m_save = new QPushButton(MaterialIcon::icon(QStringLiteral("save"), Qt::white, 18), S(kSave), m_saveSlot);
    m_save->setObjectName(QStringLiteral("saveAddress"));
    m_save->setProperty("raised", true);
    m_save->setCursor(Qt::PointingHandCursor);
    slot->addWidget(m_save);
    // The slot is as wide as the button in its raised style (measured by the
    // layout, once the style is in force) and keeps that width while it is hidden.
    QSizePolicy keep = m_save->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_save->setSizePolicy(keep);
    row->addWidget(m_saveSlot);
    layout->addLayout(row);
    // Enter starts a lookup also while one runs; the button waits for it.
    connect(m_address->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { startDetached(triggerGeocoding()); });
    connect(m_save, &QPushButton::clicked, this, [this] { startDetached(triggerGeocoding()); });

    m_contact = new TextField(S(kContact), S(kContactHint), 1, body);
    m_contact->setObjectName(QStringLiteral("serviceContact"));
    m_contact->lineEdit()->setAccessibleName(S(kContact));
    m_contact->setText(SettingsCatalogue::serviceContact(m_context.store().getSettings()));
    // An empty result means valid. An empty contact passes, since the notice below deals with it;
    // anything else must satisfy WebIdentity::isValidContact after trimming.
    m_contact->setValidator([](const QString& text) {
        const QString t = text.trimmed();
        return t.isEmpty() || WebIdentity::isValidContact(t) ? QString() : S(kContactWrong);
    });
    // Runs once now for the stored value and then at each change of the text. Spaces alone count
    // as empty.
    const auto noticeWhenEmpty = [this] {
        m_contact->setNotice(m_contact->text().trimmed().isEmpty() ? S(kContactMissing) : QString());
    };
    noticeWhenEmpty();
    connect(m_contact, &TextField::textChanged, this, noticeWhenEmpty);
    connect(m_contact->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { startDetached(saveContact()); });
    // The hint is entry 0 of the layout, so the address row moves from place 1 to 2.
    layout->insertWidget(1, m_contact); // under the hint, before the first search

    auto* box = new QFrame(body);
    box->setObjectName(QStringLiteral("coordinates"));
    // The selector names the frame, so the border is not drawn around the two labels inside it as
    // well.
    box->setStyleSheet(QStringLiteral("#coordinates { border: 1px solid %1; border-radius: 8px; }")
                           .arg(theme.outline.name()));
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(14, 10, 14, 10);
    m_latitude = new QLabel(box);
    m_latitude->setObjectName(QStringLiteral("latitude"));
    m_longitude = new QLabel(box);
    m_longitude->setObjectName(QStringLiteral("longitude"));
    for (QLabel* label : {m_latitude, m_longitude}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        boxLayout->addWidget(label, 1);
    }
    layout->addWidget(box);
    layout->addWidget(buildRadarSource(body));
    layout->addWidget(buildCandidatesSwitch(body));

    m_advanced = new ServiceAddressesSection(m_context, body);
    layout->addWidget(m_advanced);
    // Needs the labels, the radar box and the checkbox, so it runs after all of them are built.
    showCoordinates();
    // Applies the current count to the new save button.
    setLookups(m_lookups);
    return body;
}

QWidget* LocationCard::buildRadarSource(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(S(kRadarSource) + QStringLiteral(":"), row);
    m_radarSource = new QComboBox(row);
    m_radarSource->setObjectName(QStringLiteral("radarSource"));
    m_radarSource->setAccessibleName(S(kRadarSource));
    // The order matters: RainViewer is index 0 and DWD index 1, and both this function and
    // showCoordinates select by these numbers.
    m_radarSource->addItem(S(kRadarRainViewer), QStringLiteral("rainviewer"));
    m_radarSource->addItem(S(kRadarDwd), QStringLiteral("dwd"));
    m_radarSource->setCurrentIndex(SettingsCatalogue::radarFromDwd(m_context.store().getSettings()) ? 1 : 0);
    label->setBuddy(m_radarSource);
    layout->addWidget(label);
    layout->addWidget(m_radarSource, 1);
    // A choice by the user only, not the one set from the stored value.
    connect(m_radarSource, &QComboBox::activated, this, [this](int index) {
        const QString value = m_radarSource->itemData(index).toString();
        const bool stored = SettingsCatalogue::radarFromDwd(m_context.store().getSettings());
        // Picking the stored source again writes nothing and shows no message. With RainViewer
        // stored, choosing "dwd" compares true with false and goes on to save.
        if ((value == QStringLiteral("dwd")) == stored)
            return;
        SettingsWriter::save(m_context.store(), SettingsCatalogue::kRadarSource, value);
        SnackBar::show(this, S(kRadarSaved));
    });
    return row;
}

QCheckBox* LocationCard::buildCandidatesSwitch(QWidget* parent) {
    m_candidates = new QCheckBox(S(kCandidates), parent);
    m_candidates->setObjectName(QStringLiteral("addressCandidates"));
    m_candidates->setToolTip(S(kCandidatesTip));
    m_candidates->setAccessibleDescription(S(kCandidatesTip));
    // Set before the connect below, so the initial value does not reach the handler.
    m_candidates->setChecked(SettingsCatalogue::addressCandidates(m_context.store().getSettings()));
    // toggled, not clicked: a screen reader's "Toggle" emits no click. Setting
    // the stored value back (another window's change) saves nothing.
    connect(m_candidates, &QCheckBox::toggled, this, [this](bool on) {
        if (on == SettingsCatalogue::addressCandidates(m_context.store().getSettings()))
            return;
        // On is written as the text "true", off as a JSON null and not as "false".
        SettingsWriter::save(m_context.store(), SettingsCatalogue::kAddressCandidates,
                             on ? QJsonValue(QStringLiteral("true")) : QJsonValue());
        SnackBar::show(this, S(on ? kCandidatesOn : kCandidatesOff));
    });
    return m_candidates;
}

// The button's visibility is decided anew each time the card is shown, because it depends on the
// page the card stands on. Enter in the address field starts a search even where the button is
// hidden.
void LocationCard::showEvent(QShowEvent* event) {
    SettingsCard::showEvent(event);
    if (m_save)
        m_save->setVisible(standsOnFirstPage());
}

// A card outside any page stack counts as standing on the first page.
bool LocationCard::standsOnFirstPage() const {
    const PageStack* stack = PageStack::of(this);
    return !stack || stack->widget(0)->isAncestorOf(this);
}

void LocationCard::showCoordinates() {
    // m_latitude stands for the body: while it is null, there are no labels to fill.
    if (!m_latitude)
        return;
    const QJsonObject settings = m_context.store().getSettings();
    m_latitude->setText(S(kLatitude) + SettingsCatalogue::homeLatitudeDisplay(settings));
    m_longitude->setText(S(kLongitude) + SettingsCatalogue::homeLongitudeDisplay(settings));
    // Another window may have switched the radar.
    if (m_radarSource)
        m_radarSource->setCurrentIndex(SettingsCatalogue::radarFromDwd(settings) ? 1 : 0);
    if (m_candidates)
        m_candidates->setChecked(SettingsCatalogue::addressCandidates(settings));
}

// Counts searches instead of holding a flag, because Enter can start a second one. Two running
// give 2; when the first ends, 1 is left and the card stays busy; at 0 the button is enabled
// again.
void LocationCard::setLookups(int count) {
    m_lookups = count;
    setBusy(count > 0);
    if (m_save)
        m_save->setEnabled(count == 0);
}

// Saves the address, searches for it, saves the coordinates found and reports the outcome. A blank
// field, or a body not yet built, ends it before anything is counted or saved.
QCoro::Task<> LocationCard::triggerGeocoding() {
    const QString address = m_address ? m_address->text().trimmed() : QString();
    if (address.isEmpty())
        co_return;
    QPointer<LocationCard> self(this);
    // Matched by the decrement at the end. Between the two, the function leaves early only when
    // the card is gone and its count no longer matters.
    setLookups(m_lookups + 1);
    IncidentProvider* store = &m_context.store();
    try {
        co_await store->saveSetting(QString(SettingsCatalogue::kHomeAddress), address);
    } catch (...) {
        // A failed save is only logged; the search goes on with the address as typed.
        qDebug().noquote() << S("[Settings] Heimatadresse nicht gespeichert: ") + currentExceptionText();
    }
    if (!self)
        co_return;

    GeocodingOptions options;
    // Contact and service address are read after the wait, so a change made during the save
    // already counts for this search.
    options.contact = SettingsCatalogue::serviceContact(store->getSettings());
    options.headers.append({QByteArray("Accept"), QByteArray("application/json")});
    options.timeout = m_timeout;
    GeocodingClient client(*m_network, GeocodingClient::baseUrlFromSettings(store->getSettings()));
    // Stays empty when the response is not ok and nothing was thrown; then no message appears.
    QString message;
    try {
        const GeocodingResponse response = co_await client.search(address, options);
        // Coordinates are stored only while the card still exists. Without it, the message chosen
        // below is dropped as well.
        if (response.isOk() && response.place && self) {
            store = &self->m_context.store();
            // The pair leaves together, before either answer: a window closed
            // meanwhile can neither split it nor be touched after the wait.
            QCoro::Task<> latitude =
                store->saveSetting(QString(SettingsCatalogue::kHomeLat), response.place->latitudeText);
            QCoro::Task<> longitude =
                store->saveSetting(QString(SettingsCatalogue::kHomeLon), response.place->longitudeText);
            // QCoro tasks start when they are called, so both saves are already under way and
            // these lines only wait for them. The success message is reached only if neither
            // throws.
            co_await std::move(latitude);
            co_await std::move(longitude);
            message = S(kFound);
        } else if (response.isOk()) {
            message = S(kNotFound);
        }
    } catch (const GeocodingContactMissing& missing) {
        // A missing contact is no connection problem, so its text is shown without the prefix that
        // the other errors get.
        message = QString::fromUtf8(missing.what());
    } catch (const GeocodingError& error) {
        message = S(kFailed) + QString::fromStdString(error.what());
    } catch (...) {
        message = S(kFailed) + currentExceptionText();
    }
    // Both the snack bar and the counter need the card, so this check comes before either.
    if (!self)
        co_return;
    if (!message.isEmpty())
        SnackBar::show(self, message);
    // Subtracts from the present count, not from the one at the start, because other searches may
    // have begun or ended meanwhile.
    self->setLookups(self->m_lookups - 1);
}

// Writes the contact when editing ends, provided that the field exists and its text passes the
// validator.
QCoro::Task<> LocationCard::saveContact() {
    if (!m_contact || !m_contact->validate())
        co_return;
    const QString contact = m_contact->text().trimmed();
    IncidentProvider* store = &m_context.store();
    // editingFinished can come on Enter and again on leaving the field; once the store has the
    // contact, the repeat ends here without a second message.
    if (contact == SettingsCatalogue::serviceContact(store->getSettings()))
        co_return;
    QPointer<LocationCard> self(this);
    try {
        co_await store->saveSetting(QString(SettingsCatalogue::kServiceContact), contact);
    } catch (...) {
        qDebug().noquote() << S("[Settings] Kontakt für Kartendienste nicht gespeichert: ") +
                                  currentExceptionText();
        // Returns without touching the card, which may be gone by now.
        co_return;
    }
    // Clearing the contact is saved too, but without a message; the notice under the field already
    // speaks for the empty state.
    if (self && !contact.isEmpty())
        SnackBar::show(self, S(kContactSaved));
}

} // namespace talvorn
