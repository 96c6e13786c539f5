// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/print/print_backend.h"
#include "core/outputs/print/qt_direct_printer.h"

namespace talvorn {

// Prints through SumatraPDF, shipped as an asset and copied into the temporary
// folder once, with the command processor's "print" as fallback, and the sheet
// drawn through the printer driver as the last way.
class WindowsPrintBackend : public PrintBackend {
public:
    // Empty arguments: the system's temporary folder and the shipped asset.
    explicit WindowsPrintBackend(QString tempDir = {}, QString sumatraAsset = {});

    QString silentProgramName() const override { return QStringLiteral("SumatraPDF"); }
    std::optional<QString> silentProgram(AppLogger& log) override { return getOrExtractSumatraBinary(log); }
    PrintCommand silentPrintCommand(const QString& program, const QString& printer,
                                    const QString& file) const override;
    PrintCommand fallbackCommand(const QString& printer, const QString& file) const override;
    DirectPrinter* directPrinter() override { return &m_direct; }

    // The program in the temporary folder, copied there from the asset when
    // missing; an existing copy is never replaced. None after logging a failure.
    std::optional<QString> getOrExtractSumatraBinary(AppLogger& log);
    QString sumatraPath() const;

    static QStringList sumatraArguments(const QString& printer, const QString& file);
    // cmd parses its own command line, so a name or path that could end the
    // quotes or start another command is refused (the reason), else empty.
    static QString cmdRefusal(const QString& printer, const QString& file);

private:
    QString m_tempDir;
    QString m_asset;
    QtDirectPrinter m_direct;
};

} // namespace talvorn
