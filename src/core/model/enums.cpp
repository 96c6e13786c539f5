// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/enums.h"

namespace talvorn {

namespace {
// Turns enum values into names, German labels and colours by using the numeric value as an index
// into parallel tables, so the entries must stand in the order of the enumerators. The names are
// also the way back: the lookups walk the lists of values and compare each name with the given
// text. A changed name therefore alters what is written and what can be read, while the labels and
// colours serve output alone.
const std::array<QString, 3> kPriorityNames{QStringLiteral("low"), QStringLiteral("medium"),
                                            QStringLiteral("high")};
const std::array<QString, 3> kPriorityLabels{QStringLiteral("Niedrig"), QStringLiteral("Mittel"),
                                             QStringLiteral("Hoch")};
const std::array<QString, 3> kStatusNames{QStringLiteral("dispatched"), QStringLiteral("active"),
                                          QStringLiteral("closed")};
const std::array<QString, 3> kStatusLabels{QStringLiteral("In Vorbereitung"), QStringLiteral("Aktiv"),
                                           QStringLiteral("Beendet")};
const std::array<QString, 6> kFmsNames{
    QStringLiteral("status1ReadyRadio"),   QStringLiteral("status2ReadyStation"),
    QStringLiteral("status3Assigned"),     QStringLiteral("status4OnScene"),
    QStringLiteral("status5RequestSpeak"), QStringLiteral("status6OutOfService")};
const std::array<QString, 6> kFmsLabels{
    QStringLiteral("Frei unter Funk"), QStringLiteral("Frei auf Wache"), QStringLiteral("Einsatz übernommen"),
    QStringLiteral("Einsatzort an"),   QStringLiteral("Sprechfunk"),     QStringLiteral("Außer Dienst")};
// Each entry is 0xAARRGGBB. The leading FF matters, since QColor::fromRgba keeps the alpha and an
// entry without it would be fully transparent.
constexpr std::array<QRgb, 6> kFmsColors{0xFF2ECC71, 0xFF27AE60, 0xFFF1C40F,
                                         0xFFE74C3C, 0xFF3498DB, 0xFF7F8C8D};
// Blue-grey, orange, red (Material 500 shades).
constexpr std::array<QRgb, 3> kPriorityColors{0xFF607D8B, 0xFFFF9800, 0xFFF44336};
} // namespace

QString name(IncidentPriority p) {
    return kPriorityNames[static_cast<size_t>(p)];
}
QString label(IncidentPriority p) {
    return kPriorityLabels[static_cast<size_t>(p)];
}
QColor color(IncidentPriority p) {
    return QColor::fromRgba(kPriorityColors[static_cast<size_t>(p)]);
}
QString name(IncidentStatus s) {
    return kStatusNames[static_cast<size_t>(s)];
}
QString label(IncidentStatus s) {
    return kStatusLabels[static_cast<size_t>(s)];
}
QString name(FmsStatus s) {
    return kFmsNames[static_cast<size_t>(s)];
}
QString label(FmsStatus s) {
    return kFmsLabels[static_cast<size_t>(s)];
}
QColor color(FmsStatus s) {
    return QColor::fromRgba(kFmsColors[static_cast<size_t>(s)]);
}

QString textForm(IncidentPriority p) {
    return QStringLiteral("IncidentPriority.") + name(p);
}
QString textForm(IncidentStatus s) {
    return QStringLiteral("IncidentStatus.") + name(s);
}
QString textForm(FmsStatus s) {
    return QStringLiteral("FmsStatus.") + name(s);
}

// Case and spaces count: "high" is found, "High" is not. An unknown name gives none, so that the
// caller can choose its own fallback.
std::optional<IncidentPriority> priorityFromName(const QString& n) {
    for (auto p : kAllPriorities)
        if (name(p) == n)
            return p;
    return std::nullopt;
}

std::optional<IncidentStatus> incidentStatusFromName(const QString& n) {
    for (auto s : kAllIncidentStatuses)
        if (name(s) == n)
            return s;
    return std::nullopt;
}

std::optional<FmsStatus> fmsStatusFromName(const QString& n) {
    // Trimmed once before the loop; " STATUS3ASSIGNED " thus finds Status3Assigned.
    const QString wanted = n.trimmed();
    for (auto s : kAllFmsStatuses)
        if (name(s).compare(wanted, Qt::CaseInsensitive) == 0)
            return s;
    return std::nullopt;
}

std::optional<FmsStatus> fmsStatusFromIndex(int i) {
    // Takes the index, not the number users see: 2 gives Status3Assigned, 6 gives none. The check
    // must come before the cast, because name() and label() index their tables unchecked; the
    // bound has to grow with the enum.
    if (i < 0 || i > 5)
        return std::nullopt;
    return static_cast<FmsStatus>(i);
}

} // namespace talvorn
