// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/expected_times_section.h"

#include "core/app/window_context.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/settings/section_fields.h"
#include "ui/settings/settings_writer.h"

#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Lays out three minute fields side by side and ties each to its own key in the settings store. An
// edit is written at once through valueChanged. The store's changed signal runs showSettings,
// which puts the stored times back into the fields with signals blocked, so loading a value does
// not save it again.
const char* const kHeading = "Erwartete Zeiten";
const char* const kStatus3 = "Status 3 spätestens nach dem Alarm";
const char* const kStatus4 = "Status 4 spätestens nach Status 3";
const char* const kRadio = "kein Funkkontakt seit";
const char* const kMinutes = " min";
const char* const kOff = "aus";
const char* const kHint =
    "Ein Fahrzeug über seiner Zeit wird gelb markiert, ab der doppelten Zeit rot, mit "
    "einem Hinweiston an der Leitstelle und einer Zeile im Einsatztagebuch. Die Markierung "
    "endet mit dem nächsten Status. Funkkontakt gilt für Fahrzeuge im Status 3 bis 6.";

QSpinBox* minutesField(const char* name, const char* objectName, QWidget* parent) {
    QSpinBox* box =
        SectionFields::numberField(0, SettingsCatalogue::kMaxExpectedMinutes, S(kMinutes), S(name), parent);
    // Qt shows this text whenever the value equals the minimum, so a 0 reads "aus" and not a
    // number of minutes.
    box->setSpecialValueText(S(kOff));
    box->setObjectName(QString::fromLatin1(objectName));
    return box;
}
} // namespace

ExpectedTimesSection::ExpectedTimesSection(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("expectedTimesSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(SectionFields::heading(S(kHeading), this));

    m_status3 = minutesField(kStatus3, "expectedStatus3", this);
    m_status4 = minutesField(kStatus4, "expectedStatus4", this);
    m_radio = minutesField(kRadio, "expectedRadioContact", this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    int column = 0;
    // Column 0 gets status 3, column 1 status 4 and column 2 the radio contact, each caption in
    // row 0 above its box in row 1.
    for (auto [box, text] : {std::pair{m_status3, kStatus3}, {m_status4, kStatus4}, {m_radio, kRadio}}) {
        auto* label = SectionFields::caption(S(text), box, this);
        label->setWordWrap(true);
        grid->addWidget(label, 0, column);
        grid->addWidget(box, 1, column);
        ++column;
    }
    layout->addLayout(grid);
    layout->addWidget(SectionFields::hint(S(kHint), this));

    // The handler copies only the string view, not its characters, so a key must point to text
    // that lives as long as the connection.
    const auto saveOn = [this](QSpinBox* box, QLatin1StringView key) {
        connect(box, &QSpinBox::valueChanged, this, [this, key](int minutes) {
            SettingsWriter::save(m_context.store(), key, QString::number(minutes));
        });
    };
    saveOn(m_status3, SettingsCatalogue::kExpectedStatus3Minutes);
    saveOn(m_status4, SettingsCatalogue::kExpectedStatus4Minutes);
    saveOn(m_radio, SettingsCatalogue::kExpectedRadioContactMinutes);
    connect(&m_context.store(), &IncidentProvider::changed, this, &ExpectedTimesSection::showSettings);
    showSettings();
}

void ExpectedTimesSection::showSettings() {
    const ExpectedTimes times = SettingsCatalogue::expectedTimes(m_context.store().getSettings());
    for (auto [box, minutes] : {std::pair{m_status3, times.status3AfterAlarm},
                                {m_status4, times.status4AfterStatus3},
                                {m_radio, times.radioContact}}) {
        // A field being edited keeps what the user has typed, even when the store changes
        // meanwhile.
        if (box->hasFocus())
            continue;
        // Without the blocker, a change from the store would fire valueChanged and be written
        // straight back.
        const QSignalBlocker quiet(box);
        // A time without a value becomes 0, the field's "aus".
        box->setValue(minutes.value_or(0));
    }
}

} // namespace talvorn
