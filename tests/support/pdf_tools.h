// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace talvorn::test {

// Reading PDFs back with poppler's command-line tools. Each returns the
// tool's output, or an empty text when the tool fails.
namespace PdfTools {
// The text of pages first..last (0: to the end), in reading layout.
QString text(const QString& pdfPath, int firstPage = 1, int lastPage = 0);
QString info(const QString& pdfPath);
int pageCount(const QString& pdfPath);
// The font names embedded in the file ("Roboto-Bold", ...).
QStringList embeddedFonts(const QString& pdfPath);
// The same for a document in memory (written to a temporary file).
QString textOf(const QByteArray& pdf);
QString infoOf(const QByteArray& pdf);
QStringList embeddedFontsOf(const QByteArray& pdf);
} // namespace PdfTools

} // namespace talvorn::test
