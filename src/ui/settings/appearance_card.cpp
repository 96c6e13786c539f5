// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/appearance_card.h"

#include "core/app/window_context.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/settings/settings_writer.h"
#include "ui/widgets/segmented_control.h"

#include <QLabel>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Offers the three looks as segments and stores the chosen one as a mode name. A click turns the
// segment index into a name through kModes, and showStoredMode goes the other way when the body is
// built and at each change of the store. The order of kModes and the order of the addSegment calls
// must therefore stay the same.
const char* const kTitle = "Darstellung";
const char* const kSubtitle = "Farbschema der Fenster: dunkel, hell oder wie das System";
const char* const kDark = "Dunkel";
const char* const kLight = "Hell";
const char* const kSystem = "System";
const char* const kHint = "Gilt für jedes Fenster, das danach geöffnet wird; das Hauptfenster übernimmt "
                          "die Darstellung beim nächsten Programmstart.";

// In segment order.
const char* const kModes[] = {"dark", "light", "system"};

} // namespace

AppearanceCard::AppearanceCard(WindowContext& context, QWidget* parent)
    : SettingsCard(QStringLiteral("appearance"), QStringLiteral("palette"), S(kTitle), S(kSubtitle), parent),
      m_context(context) {
    // Connected before there is a body, so a change may arrive while m_choice is still null;
    // showStoredMode then returns, and createBody shows the stored mode later.
    connect(&m_context.store(), &IncidentProvider::changed, this, &AppearanceCard::showStoredMode);
}

QWidget* AppearanceCard::createBody() {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 0, 16, 16);
    layout->setSpacing(10);
    m_choice = new SegmentedControl(body);
    m_choice->setObjectName(QStringLiteral("themeChoice"));
    m_choice->addSegment(S(kDark), QStringLiteral("dark_mode"));
    m_choice->addSegment(S(kLight), QStringLiteral("light_mode"));
    m_choice->addSegment(S(kSystem), QStringLiteral("settings_suggest"));
    layout->addWidget(m_choice);
    auto* hint = new QLabel(S(kHint), body);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(hint);
    // Runs before the connect below, so showing the stored mode for the first time does not count
    // as a choice.
    showStoredMode();
    connect(m_choice, &SegmentedControl::currentChanged, this, [this](int index) {
        // Keeps the index inside kModes, also if no segment is current. Index 1, for example,
        // stores "light".
        if (index >= 0 && index < 3)
            SettingsWriter::save(m_context.store(), SettingsCatalogue::kThemeMode, S(kModes[index]));
    });
    return body;
}

void AppearanceCard::showStoredMode() {
    if (!m_choice)
        return;
    const QString mode = SettingsCatalogue::themeModeName(
        SettingsCatalogue::storedText(m_context.store().getSettings(), SettingsCatalogue::kThemeMode));
    for (int i = 0; i < 3; ++i)
        if (mode == QLatin1String(kModes[i])) {
            // Without the blocker, a mode arriving from the store would be saved straight back to
            // it.
            const QSignalBlocker quiet(m_choice);
            m_choice->setCurrentIndex(i);
        }
}

} // namespace talvorn
