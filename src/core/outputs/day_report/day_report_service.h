// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/day_report/day_report_content.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace talvorn {

// Writes the day report of one date as PDF and CSV into
// Documents/Talvorn/berichte. A second report of the same day replaces the
// first: both are made from the database alone.
class DayReportService {
public:
    struct Files {
        QString pdf;
        QString csv;
    };

    // Empty folders: the user's Documents folder and the fonts among the assets.
    explicit DayReportService(QString documentsDir = {}, QString fontDir = {});

    QString reportDir() const;
    // Laid out on a worker thread. Throws std::runtime_error naming the file
    // and the reason when a file cannot be written or the fonts are missing.
    QCoro::Task<Files> generate(DayReportContent content);

private:
    QString m_documentsDir;
    QString m_fontDir;
};

} // namespace talvorn
