// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/log/app_logger.h"
#include "support/manual_clock.h"

#include <QRegularExpression>
#include <QStringList>

namespace talvorn::test {

// A session log whose lines stay in memory, as "LEVEL message" without the time.
class LogCapture {
public:
    explicit LogCapture(const QString& documentsDir) : m_logger(documentsDir, m_clock) {
        m_logger.setForwardSink([this](const QString& line) {
            static const QRegularExpression prefix(QStringLiteral("^\\[[^\\]]*\\] \\[(\\w+)\\] "));
            const auto m = prefix.match(line);
            m_lines.append(m.hasMatch() ? m.captured(1) + QLatin1Char(' ') + line.mid(m.capturedLength())
                                        : line);
        });
    }
    AppLogger& logger() { return m_logger; }
    const QStringList& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }
    // Lines whose text contains the fragment.
    QStringList matching(const QString& fragment) const { return m_lines.filter(fragment); }

private:
    ManualClock m_clock; // before the logger, which keeps a reference
    AppLogger m_logger;
    QStringList m_lines;
};

} // namespace talvorn::test
