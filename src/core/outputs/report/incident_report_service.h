// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/radio_channel.h"
#include "core/outputs/report/incident_report_writer.h"

#include <functional>

namespace talvorn {

class Clock;

// Writes the PDF incident report to Documents/Talvorn/einsaetze. Holds nothing
// between reports; diagnostics go to the debug output only.
class IncidentReportService : public IncidentReportWriter {
public:
    using RadioChannelSource = std::function<QList<RadioChannel>()>;

    // clock: the report's time of writing. Empty folders: the user's Documents
    // folder and the fonts among the assets.
    explicit IncidentReportService(const Clock& clock, QString documentsDir = {},
                                   RadioChannelSource radioChannels = {}, QString fontDir = {});

    QCoro::Task<std::optional<QString>> generateAndSaveReport(Incident incident,
                                                              QList<ProtocolEntry> protocol,
                                                              QJsonObject settings,
                                                              QList<Unit> units) override;

    QString reportDir() const;
    // "Einsatzbericht_{number}_{keyword}.pdf" from the cleaned texts, short enough
    // for every file system; a second report of that name gets a number suffix.
    static QString reportFileName(const QString& incidentNumber, const QString& keyword);
    // Told, with a German sentence for the user, when a report could not be saved.
    void setFailureNotice(std::function<void(const QString& message)> notice) {
        m_notice = std::move(notice);
    }

private:
    const Clock& m_clock;
    QString m_documentsDir;
    RadioChannelSource m_radioChannels;
    QString m_fontDir;
    std::function<void(const QString&)> m_notice;
};

} // namespace talvorn
