// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/print/print_backend.h"

namespace talvorn {

// Prints through the CUPS command-line clients: "lp" silently, "lpr" as fallback.
class CupsPrintBackend : public PrintBackend {
public:
    // Program names are looked up on PATH unless given as paths.
    explicit CupsPrintBackend(QString lpProgram = QStringLiteral("lp"),
                              QString lprProgram = QStringLiteral("lpr"));

    QString silentProgramName() const override { return QStringLiteral("lp"); }
    std::optional<QString> silentProgram(AppLogger& log) override;
    PrintCommand silentPrintCommand(const QString& program, const QString& printer,
                                    const QString& file) const override;
    PrintCommand fallbackCommand(const QString& printer, const QString& file) const override;

private:
    QString m_lp;
    QString m_lpr;
};

} // namespace talvorn
