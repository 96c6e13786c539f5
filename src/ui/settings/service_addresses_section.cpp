// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/service_addresses_section.h"

#include "core/app/window_context.h"
#include "core/outputs/weather/weather_service_addresses.h"
#include "core/outputs/web/geocoding_client.h"
#include "core/outputs/web/map_tile_source.h"
#include "core/outputs/web/service_address_check.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/settings/settings_writer.h"
#include "ui/theme/app_themes.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/text_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Shows a foldable list of text fields, one for each entry of a fixed service table, and writes
// what is entered to the state store. The constructor reads the stored texts once and ties the
// buttons and the Enter key of each row to save and reset by the settings key of the service; the
// same key finds the field again in m_fields. Both ways end in SettingsWriter, and an empty text
// is the stored form of "use the default". The colours depend on the window, so they are set again
// on every show.
const char* const kAdvanced = "Erweitert";
const char* const kIntro = "Adressen der Internetdienste, zum Beispiel eigene Server für Übungen ohne "
                           "Internet. Ein leeres Feld nutzt die Standardadresse.";
const char* const kSave = "Speichern";
const char* const kReset = "Standard";
const char* const kSaveName = "%1 speichern";
const char* const kResetName = "%1 auf Standard zurücksetzen";
const char* const kSaved = "Adresse gespeichert.";
const char* const kResetDone = "Standardadresse wird wieder verwendet.";
const char* const kMapTiles = "Kartenkacheln (Vorlage mit {z}, {x} und {y})";
const char* const kGeocoding = "Adresssuche (Nominatim-Server)";
const char* const kWeather = "Wetterdienst (Open-Meteo-Server)";
const char* const kRadarIndex = "Regenradar-Index (RainViewer-Schnittstelle)";
const char* const kRadarTiles = "Regenradar-Kacheln (RainViewer-Kachelserver)";
const char* const kRadarWms = "Regenradar DWD (WMS-Server)";
const char* const kRadarWmsLayer = "Regenradar DWD (Layer-Name)";
const char* const kLayerWrong =
    "Bitte nur Buchstaben, Ziffern und „_.:-“ verwenden, z.B. dwd:Niederschlagsradar.";

} // namespace

// The constructor makes the row, the check and the buttons from an entry alone, so a new address
// needs only a line here. The two trailing flags pick the check: the map tiles set tileTemplate,
// the radar layer sets layerName, and entries that stop after the first flag leave the second at
// false.
QList<ServiceAddressesSection::Service> ServiceAddressesSection::services() {
    return {
        {SettingsCatalogue::kMapTileUrl, S(kMapTiles), QString(MapTileSource::kDefaultTemplate), true},
        {SettingsCatalogue::kGeocodingUrl, S(kGeocoding), GeocodingClient::defaultBaseUrl().toString(),
         false},
        {SettingsCatalogue::kWeatherUrl, S(kWeather), QString(WeatherServiceAddresses::kDefaultWeather),
         false},
        {SettingsCatalogue::kRadarIndexUrl, S(kRadarIndex),
         QString(WeatherServiceAddresses::kDefaultRadarIndex), false},
        {SettingsCatalogue::kRadarTileUrl, S(kRadarTiles),
         QString(WeatherServiceAddresses::kDefaultRadarTiles), false},
        {SettingsCatalogue::kRadarWmsUrl, S(kRadarWms), QString(WeatherServiceAddresses::kDefaultRadarWms),
         false},
        {SettingsCatalogue::kRadarWmsLayer, S(kRadarWmsLayer),
         QString(WeatherServiceAddresses::kDefaultRadarWmsLayer), false, true},
    };
}

ServiceAddressesSection::ServiceAddressesSection(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("advancedToggle"));
    m_toggle->setText(S(kAdvanced));
    m_toggle->setCheckable(true);
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setAutoRaise(true);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setAccessibleName(S(kAdvanced));
    // Screen readers press with "Toggle": follow the state, not the click.
    connect(m_toggle, &QToolButton::toggled, this, &ServiceAddressesSection::setOpen);
    layout->addWidget(m_toggle, 0, Qt::AlignLeft);

    m_content = new QWidget(this);
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(8, 0, 0, 0);
    content->setSpacing(10);
    auto* intro = new QLabel(S(kIntro), m_content);
    intro->setWordWrap(true);
    intro->setForegroundRole(QPalette::PlaceholderText);
    content->addWidget(intro);

    const QJsonObject settings = m_context.store().getSettings();
    for (const Service& service : services()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* field = new TextField(service.label, service.defaultAddress, 1, m_content);
        field->setObjectName(QString(service.key));
        // A key without a stored text and one stored as blanks both give an empty field, which
        // stands for the default.
        field->setText(SettingsCatalogue::storedText(settings, service.key).value_or(QString()).trimmed());
        // Copied out of the entry because the validator outlives the loop, while the list that
        // services() returned is gone after it.
        const bool tileTemplate = service.tileTemplate;
        const bool layerName = service.layerName;
        // An empty field is no fault: it stands for the default.
        field->setValidator([tileTemplate, layerName](const QString& value) {
            if (value.trimmed().isEmpty())
                return QString();
            if (layerName)
                return WeatherServiceAddresses::isPlainLayerName(value.trimmed()) ? QString()
                                                                                  : S(kLayerWrong);
            return ServiceAddressCheck::problem(value, tileTemplate);
        });
        row->addWidget(field, 1);
        auto* save = new QPushButton(S(kSave), m_content);
        save->setAccessibleName(S(kSaveName).arg(service.label));
        auto* reset = new QPushButton(S(kReset), m_content);
        reset->setAccessibleName(S(kResetName).arg(service.label));
        // The buttons stand level with the input, not with its label.
        auto* buttons = new QVBoxLayout;
        buttons->addStretch(1);
        auto* pair = new QHBoxLayout;
        pair->addWidget(save);
        pair->addWidget(reset);
        buttons->addLayout(pair);
        row->addLayout(buttons);
        content->addLayout(row);
        // The lambdas copy the view and not its characters, so the characters behind a key have to
        // live as long as the section. They call through `this->` because the local buttons `save`
        // and `reset` hide the methods of the same name.
        const QLatin1StringView key = service.key;
        connect(save, &QPushButton::clicked, this, [this, key] { this->save(key); });
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, [this, key] { this->save(key); });
        connect(reset, &QPushButton::clicked, this, [this, key] { this->reset(key); });
        m_fields.append({QString(key), field});
    }
    layout->addWidget(m_content);
    // Folds the content by a direct call: the toggle is unchecked from the start and would emit no
    // signal for that state. It uses both m_toggle and m_content, so it has to stand after both
    // are made.
    setOpen(false);
}

// Does not touch the checked state of the toggle, so a caller has to pass the state the button
// has; otherwise the next show would bring the button's state back.
void ServiceAddressesSection::setOpen(bool open) {
    m_content->setVisible(open);
    // The section is built before its window is known: the colours follow when shown.
    const QColor text = AppThemes::of(this).text;
    m_toggle->setIcon(
        MaterialIcon::icon(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), text, 20));
    // One arg() call fills both places marked %1, so the text and the focus border share the
    // colour.
    m_toggle->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none;"
                                           " padding: 4px; }"
                                           "QToolButton:focus { border: 1px dotted %1; }")
                                .arg(text.name()));
}

// Passing the checked state keeps the section open or folded as it was left, while the icon and
// the style are made anew.
void ServiceAddressesSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setOpen(m_toggle->isChecked());
}

// Gives null for a key that no row has. save then stops without writing, while reset skips the
// field and still stores the empty text.
TextField* ServiceAddressesSection::field(QLatin1StringView key) const {
    for (const auto& [name, field] : m_fields)
        if (name == key)
            return field;
    return nullptr;
}

bool ServiceAddressesSection::save(QLatin1StringView key) {
    TextField* input = field(key);
    if (!input)
        return false;
    // Blanks around the text do not count: a field holding only spaces takes the reset path, which
    // shows the message for the default and still reports success.
    const QString text = input->text().trimmed();
    if (text.isEmpty()) {
        reset(key);
        return true;
    }
    // Stands before the write, so a refused text leaves the stored address as it was.
    if (!input->validate())
        return false;
    // Puts the trimmed text back so that the field and the store agree: " dwd:Layer " becomes
    // "dwd:Layer" in both.
    input->setText(text);
    SettingsWriter::save(m_context.store(), key, text);
    SnackBar::show(this, S(kSaved));
    return true;
}

void ServiceAddressesSection::reset(QLatin1StringView key) {
    if (TextField* input = field(key)) {
        input->setText(QString());
        // The validator finds no fault in an empty text, so this check replaces the result of a
        // text that was refused before.
        input->validate();
    }
    SettingsWriter::save(m_context.store(), key, QString());
    SnackBar::show(this, S(kResetDone));
}

} // namespace talvorn
