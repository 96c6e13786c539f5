// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/day_report/day_report_content.h"
#include "core/outputs/documents/document_fonts.h"

#include <QByteArray>

namespace talvorn {

// The day report as PDF and as spreadsheet text. Pure: safe on a worker thread
// once the fonts are loaded.
namespace DayReportDocument {
QByteArray renderPdf(const DayReportContent& content, const DocumentFonts& fonts);
// UTF-8 with byte order mark, ";" between fields, CRLF line ends.
QByteArray renderCsv(const DayReportContent& content);
// "Tagesbericht_2025-06-14.pdf" / ".csv"
QString fileName(QDate day, const QString& extension);
} // namespace DayReportDocument

} // namespace talvorn
