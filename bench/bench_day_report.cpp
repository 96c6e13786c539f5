// SPDX-License-Identifier: GPL-3.0-or-later
// Time to work out and render a day report, PDF and CSV together: a day of 20
// incidents, 40 units, 400 log lines and 300 status changes.
#include "document_bench_main.h"

#include "core/outputs/day_report/day_report_content.h"
#include "core/outputs/day_report/day_report_document.h"

#include <benchmark/benchmark.h>
#include <optional>

using namespace talvorn;

namespace {

// Handed to runDocumentBenchmarks by main. The benchmark dereferences it without a check, so it
// must hold the fonts before the first run.
std::optional<DocumentFonts> g_fonts;

struct Day {
    QList<Incident> incidents;
    QList<Unit> units;
    QList<StatusChange> history;
};

// Builds the same day on every call, from a fixed date, so that runs can be compared.
Day day() {
    Day d;
    const QDateTime morning(QDate(2026, 6, 13), QTime(8, 0));
    for (int n = 0; n < 40; ++n) {
        Unit u;
        u.id = QStringLiteral("u%1").arg(n);
        // Four units share one group number: n = 7 gives "2/43".
        u.callsign = QStringLiteral("Florian Velmsdorf %1/4%2").arg(n / 4 + 1).arg(n % 4);
        d.units.append(u);
    }
    for (int i = 0; i < 20; ++i) {
        Incident incident;
        incident.id = QStringLiteral("i%1").arg(i);
        // The number is padded to three digits, so i = 4 gives "2026-005".
        incident.incidentNumber = QStringLiteral("2026-%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        incident.keyword = QStringLiteral("B3 \u2013 Wohnungsbrand");
        incident.address = QStringLiteral("Hauptstraße %1, 31234 Velmsdorf").arg(i + 1);
        // An alarm every half hour from 08:00. The last one, i = 19, comes at 17:30 and its last
        // log line at 17:49, so the whole day stays within one date.
        const QDateTime alarm = morning.addSecs(i * 1800);
        for (int n = 0; n < 20; ++n)
            incident.timeline.append({QString::number(i * 100 + n), incident.id, alarm.addSecs(n * 60),
                                      n == 0 ? QStringLiteral("Einsatz übernommen / gestartet.")
                                             : QStringLiteral("Lagemeldung %1: Brand unter Kontrolle, "
                                                              "Nachlöscharbeiten laufen")
                                                   .arg(n)});
        // One change for the incident and then 14 for units, the last 645 seconds after the alarm.
        // The next alarm follows after 1800 seconds, so the history is appended in order of time.
        d.history.append(StatusChange::ofIncident(alarm, incident.id, IncidentStatus::Active));
        // The units start at 2 * i and wrap at 40, so no unit appears twice within an incident.
        // Incident 15 takes u30 to u39 and then u0 to u3, and neighbouring incidents share twelve
        // units.
        for (int n = 0; n < 14; ++n)
            d.history.append(StatusChange::ofUnit(alarm.addSecs(60 + n * 45),
                                                  QStringLiteral("u%1").arg((i * 2 + n) % 40),
                                                  kAllFmsStatuses[static_cast<size_t>(n % 6)], incident.id));
        d.incidents.append(incident);
    }
    return d; // 400 log lines, 20 + 280 status changes
}

void BM_DayReport(benchmark::State& state) {
    const Day d = day();
    const QJsonObject settings{{"depesche_org_name", "Jugendfeuerwehr Velmsdorf"}};
    for (auto _ : state) {
        // The content is worked out once per iteration and feeds both renderers, so its cost
        // counts once. The date has to match the one in day().
        const auto content = DayReportContent::from(QDate(2026, 6, 13), d.incidents, d.units, d.history,
                                                    settings, QDateTime::currentDateTime());
        benchmark::DoNotOptimize(DayReportDocument::renderPdf(content, *g_fonts));
        benchmark::DoNotOptimize(DayReportDocument::renderCsv(content));
    }
}
BENCHMARK(BM_DayReport)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return talvorn::bench::runDocumentBenchmarks(argc, argv, g_fonts);
}
