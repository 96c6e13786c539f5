// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <optional>

namespace talvorn {

enum class IncidentPriority { Low = 0, Medium = 1, High = 2 };
enum class IncidentStatus { Dispatched = 0, Active = 1, Closed = 2 };

// The six radio status codes; the number users see is index + 1.
enum class FmsStatus {
    Status1ReadyRadio = 0,
    Status2ReadyStation = 1,
    Status3Assigned = 2,
    Status4OnScene = 3,
    Status5RequestSpeak = 4,
    Status6OutOfService = 5,
};

inline constexpr std::array kAllPriorities{IncidentPriority::Low, IncidentPriority::Medium,
                                           IncidentPriority::High};
inline constexpr std::array kAllIncidentStatuses{IncidentStatus::Dispatched, IncidentStatus::Active,
                                                 IncidentStatus::Closed};
inline constexpr std::array kAllFmsStatuses{FmsStatus::Status1ReadyRadio,   FmsStatus::Status2ReadyStation,
                                            FmsStatus::Status3Assigned,     FmsStatus::Status4OnScene,
                                            FmsStatus::Status5RequestSpeak, FmsStatus::Status6OutOfService};

// Value names (the map form), German labels, display colours.
QString name(IncidentPriority p);
QString label(IncidentPriority p);
QColor color(IncidentPriority p);
QString name(IncidentStatus s);
QString label(IncidentStatus s);
QString name(FmsStatus s);
QString label(FmsStatus s);
QColor color(FmsStatus s);
inline int index(FmsStatus s) {
    return static_cast<int>(s);
}
inline int statusNumber(FmsStatus s) {
    return index(s) + 1;
}

// "IncidentPriority.high", "FmsStatus.status3Assigned", ...
QString textForm(IncidentPriority p);
QString textForm(IncidentStatus s);
QString textForm(FmsStatus s);

// Exact value-name matches; the record readers add their own fallbacks.
std::optional<IncidentPriority> priorityFromName(const QString& name);
std::optional<IncidentStatus> incidentStatusFromName(const QString& name);
// Trimmed and compared without regard to case.
std::optional<FmsStatus> fmsStatusFromName(const QString& name);
std::optional<FmsStatus> fmsStatusFromIndex(int index);

} // namespace talvorn
