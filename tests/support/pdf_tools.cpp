// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pdf_tools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace talvorn::test::PdfTools {

namespace {

// Runs poppler's programs on a PDF and picks values out of their standard output. The path-based
// functions go through runTool, which gives an empty string when the program cannot start, takes
// over 30 s, crashes or exits with a non-zero code; a failure thus shows as no text, no fonts or a
// page count of 0. The variants for bytes in memory go through withFile, which calls the
// path-based function on a temporary copy.
QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The file is removed when this function returns, so f must be done with the path by then. The
// flush is needed because another process reads the file; if writing fails, the result is a
// default-constructed value.
template <typename F> auto withFile(const QByteArray& pdf, F f) -> decltype(f(QString())) {
    QTemporaryFile file(QStringLiteral("talvorn_XXXXXX.pdf"));
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        return {};
    return f(file.fileName());
}

} // namespace

QString text(const QString& pdfPath, int firstPage, int lastPage) {
    QStringList args = {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                        QStringLiteral("-f"), QString::number(firstPage)};
    if (lastPage > 0)
        args << QStringLiteral("-l") << QString::number(lastPage);
    // The dash as output name sends the text to standard output, where runTool reads it.
    args << pdfPath << QStringLiteral("-");
    return runTool(QStringLiteral("pdftotext"), args);
}

QString info(const QString& pdfPath) {
    return runTool(QStringLiteral("pdfinfo"), {pdfPath});
}

int pageCount(const QString& pdfPath) {
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info(pdfPath));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QStringList embeddedFonts(const QString& pdfPath) {
    QStringList fonts;
    const QStringList lines = runTool(QStringLiteral("pdffonts"), {pdfPath}).split(QLatin1Char('\n'));
    // name, type (two words), encoding, then emb sub uni ...
    static const QRegularExpression row(
        QStringLiteral("^(\\S+)\\s+.*\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"));
    for (const QString& line : lines) {
        const auto m = row.match(line.trimmed());
        // Capture 2 is the emb column, held in place by the two columns after it and the two
        // object numbers that end the row. Heading lines do not match.
        if (m.hasMatch() && m.captured(2) == QLatin1String("yes")) {
            QString name = m.captured(1);
            // "ABCDEF+Roboto-Bold" has its plus at index 6 and becomes "Roboto-Bold".
            const qsizetype plus = name.indexOf(QLatin1Char('+'));
            if (plus == 6) // subset prefix ABCDEF+
                name = name.mid(7);
            fonts.append(name);
        }
    }
    return fonts;
}

QString textOf(const QByteArray& pdf) {
    return withFile(pdf, [](const QString& path) { return text(path); });
}
QString infoOf(const QByteArray& pdf) {
    return withFile(pdf, [](const QString& path) { return info(path); });
}
QStringList embeddedFontsOf(const QByteArray& pdf) {
    return withFile(pdf, [](const QString& path) { return embeddedFonts(path); });
}

} // namespace talvorn::test::PdfTools
