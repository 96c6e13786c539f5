// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tactic_monitor/weather_panel.h"

#include "core/text/utf8_text.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/icon_glyph.h"
#include "ui/widgets/material_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Builds a column of three weather tiles under a heading, with a notice and a credit line below.
// The constructor creates the widgets once, and addTile() hands back the value label of each tile,
// which the panel keeps. Later updates come through two independent setters: setValues() replaces
// the tile texts, and setUnreachable() writes and shows or hides the notice. A failed reading
// therefore leaves the last values standing beside the notice.
const QString kHeading = QStringLiteral("METEO LIVE");
const QString kTemperature = QStringLiteral("Temperatur");
const QString kCondition = QStringLiteral("Lage");
const QString kWind = QStringLiteral("Windgeschwindigkeit");
// The service's licence asks for this credit.
const QString kCredit = QStringLiteral("Wetterdaten: Open-Meteo.com");
const char* const kUnreachable = "Wetter nicht erreichbar";
const char* const kLastReading = "Wetter nicht erreichbar – letzte Messung %1 Uhr";
} // namespace

WeatherPanel::WeatherPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("weatherPanel"));
    // A QWidget subclass paints no style sheet background without this attribute; the tiles set it
    // for the same reason.
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 10);
    column->setSpacing(10);

    auto* heading = new QLabel(kHeading, this);
    heading->setObjectName(QStringLiteral("panelHeading"));
    column->addWidget(heading);
    auto* rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("divider"));
    rule->setFixedHeight(1);
    column->addWidget(rule);

    // addTile() appends to the panel's layout, so these calls fix the order on screen and must
    // come after the layout exists.
    m_temperature = addTile(QStringLiteral("thermostat"), kTemperature);
    m_condition = addTile(QStringLiteral("cloud"), kCondition);
    m_wind = addTile(QStringLiteral("air"), kWind);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("weatherNotice"));
    m_notice->setWordWrap(true);
    m_notice->hide();
    column->addWidget(m_notice);
    // The stretch takes the spare height, which keeps the credit at the bottom edge.
    column->addStretch(1);

    auto* credit = new QLabel(kCredit, this);
    credit->setObjectName(QStringLiteral("creditText"));
    credit->setWordWrap(true);
    column->addWidget(credit);
}

ElidedLabel* WeatherPanel::addTile(const QString& icon, const QString& label) {
    auto* tile = new QWidget(this);
    tile->setObjectName(QStringLiteral("weatherTile"));
    tile->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);

    auto* glyph = new IconGlyph(icon, 30, {}, tile);
    glyph->setObjectName(QStringLiteral("weatherIcon"));
    row->addWidget(glyph, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* caption = new QLabel(label, tile);
    caption->setObjectName(QStringLiteral("mutedText"));
    auto* value = new ElidedLabel(QString(), tile);
    value->setObjectName(QStringLiteral("weatherValue"));
    texts->addWidget(caption);
    texts->addWidget(value);
    row->addLayout(texts, 1);
    // The cast holds because the constructor installs a QVBoxLayout; another layout type there
    // would break it.
    static_cast<QVBoxLayout*>(layout())->addWidget(tile);
    return value;
}

void WeatherPanel::setValues(const QString& temperature, const QString& condition, const QString& wind) {
    const auto set = [](ElidedLabel* label, const QString& text) {
        if (label->fullText() != text)
            label->setFullText(text);
    };
    set(m_temperature, temperature);
    set(m_condition, condition);
    set(m_wind, wind);
}

// `unreachable` alone decides whether the notice shows; the time only picks its wording. A reading
// at 14:05 gives "letzte Messung 14:05 Uhr", an invalid time the text without a clock time.
void WeatherPanel::setUnreachable(const QTime& lastReading, bool unreachable) {
    m_notice->setText(lastReading.isValid()
                          ? S(kLastReading).arg(lastReading.toString(QStringLiteral("HH:mm")))
                          : S(kUnreachable));
    m_notice->setVisible(unreachable);
}

} // namespace talvorn
