// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/announcement_section.h"

#include "core/app/window_context.h"
#include "core/model/enums.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/settings/section_fields.h"
#include "ui/settings/settings_writer.h"
#include "ui/widgets/drop_down.h"

#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Builds the form for announcement repeats, the pause between them and one gong drop-down per
// priority, and keeps it in step with the stored settings. User edits go through SettingsWriter to
// the context's store, and the store's changed signal leads back to showSettings, which fills the
// widgets again. Two guards stop that circle from feeding itself: the widgets are filled with
// their signals blocked, and the number fields save only a value that differs from the stored one.
// The gong boxes have no priority attached; their place in m_gongs follows kAllPriorities, so
// building, showing and saving must walk that list in the same order.
const char* const kHeading = "Durchsage";
const char* const kRepeats = "Durchsage wiederholen";
const char* const kRepeatsSuffix = " mal";
const char* const kPause = "Pause zwischen den Wiederholungen";
const char* const kPauseSuffix = " s";
const char* const kGongHeading = "Gong vor der Durchsage";
const char* const kGongFor = "Gong bei Priorität %1";
const char* const kHint = "Gilt für Erst- und Nachalarmierung. Eine Wiederholung entfällt, sobald ein neuer "
                          "Alarm beginnt.";
// Stored name, shown text.
const std::pair<const char*, const char*> kGongs[] = {
    {"standard", "Gong"}, {"short", "Kurzer Gong"}, {"none", "Kein Gong"}};

} // namespace

AnnouncementSection::AnnouncementSection(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("announcementSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(SectionFields::heading(S(kHeading), this));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    m_repeats = SectionFields::numberField(0, SettingsCatalogue::kMaxAnnouncementRepeats, S(kRepeatsSuffix),
                                           S(kRepeats), this);
    m_repeats->setObjectName(QStringLiteral("announcementRepeats"));
    m_pause = SectionFields::numberField(SettingsCatalogue::kMinRepeatPauseSeconds,
                                         SettingsCatalogue::kMaxRepeatPauseSeconds, S(kPauseSuffix),
                                         S(kPause), this);
    m_pause->setObjectName(QStringLiteral("announcementRepeatPause"));
    grid->addWidget(SectionFields::caption(S(kRepeats), m_repeats, this), 0, 0);
    grid->addWidget(SectionFields::caption(S(kPause), m_pause, this), 0, 1);
    grid->addWidget(m_repeats, 1, 0);
    grid->addWidget(m_pause, 1, 1);
    layout->addLayout(grid);

    layout->addWidget(SectionFields::caption(S(kGongHeading), nullptr, this));
    auto* gongs = new QGridLayout;
    gongs->setHorizontalSpacing(12);
    gongs->setVerticalSpacing(4);
    int column = 0;
    for (IncidentPriority priority : kAllPriorities) {
        auto* box = new DropDown(this);
        // Each item carries the stored name as its data. Selecting and saving go by that data, so
        // the shown text can be reworded without touching saved settings.
        for (const auto& [stored, shown] : kGongs)
            box->addItem(S(shown), QString::fromLatin1(stored));
        box->setAccessibleName(S(kGongFor).arg(label(priority)));
        box->setObjectName(QStringLiteral("gong_") + name(priority));
        box->setMinimumHeight(38);
        gongs->addWidget(SectionFields::caption(label(priority), box, this), 0, column);
        gongs->addWidget(box, 1, column);
        ++column;
        m_gongs << box;
        // activated fires for a choice by the user and not for setCurrentIndex, so filling the box
        // from the settings cannot start a save.
        connect(box, &QComboBox::activated, this, &AnnouncementSection::saveGongs);
    }
    layout->addLayout(gongs);
    layout->addWidget(SectionFields::hint(S(kHint), this));

    // The store is asked again at each change instead of remembering the last value. With 0
    // stored, a step to 1 saves "1", while a change back to what is already stored writes nothing.
    connect(m_repeats, &QSpinBox::valueChanged, this, [this](int n) {
        if (n != SettingsCatalogue::announcementRepeatCount(m_context.store().getSettings()))
            SettingsWriter::save(m_context.store(), SettingsCatalogue::kAnnouncementRepeatCount,
                                 QString::number(n));
    });
    connect(m_pause, &QSpinBox::valueChanged, this, [this](int s) {
        if (s != SettingsCatalogue::announcementRepeatPauseSeconds(m_context.store().getSettings()))
            SettingsWriter::save(m_context.store(), SettingsCatalogue::kAnnouncementRepeatPause,
                                 QString::number(s));
    });
    connect(&m_context.store(), &IncidentProvider::changed, this, &AnnouncementSection::showSettings);
    // Has to come after the loop above, because showSettings reads one box from m_gongs for each
    // priority.
    showSettings();
}

void AnnouncementSection::showSettings() {
    const QJsonObject settings = m_context.store().getSettings();
    // A field with the focus is left alone, so a settings change arriving from elsewhere does not
    // overwrite a number being typed. It catches up at the next changed signal after it has lost
    // the focus.
    if (!m_repeats->hasFocus()) {
        const QSignalBlocker quiet(m_repeats);
        m_repeats->setValue(SettingsCatalogue::announcementRepeatCount(settings));
    }
    if (!m_pause->hasFocus()) {
        const QSignalBlocker quiet(m_pause);
        m_pause->setValue(SettingsCatalogue::announcementRepeatPauseSeconds(settings));
    }
    int i = 0;
    for (IncidentPriority priority : kAllPriorities) {
        QComboBox* box = m_gongs.at(i++);
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(box->findData(SettingsCatalogue::alarmGongName(settings, name(priority))));
    }
}

// All gongs share one setting, a compact JSON object from priority name to gong name, so a change
// in one box writes the choices of all boxes. Picking "Kurzer Gong" for one priority puts "short"
// under its name and repeats the current data of the others.
void AnnouncementSection::saveGongs() {
    QJsonObject gongs;
    int i = 0;
    for (IncidentPriority priority : kAllPriorities)
        gongs.insert(name(priority), m_gongs.at(i++)->currentData().toString());
    SettingsWriter::save(m_context.store(), SettingsCatalogue::kAlarmGongs,
                         QString::fromUtf8(QJsonDocument(gongs).toJson(QJsonDocument::Compact)));
}

} // namespace talvorn
