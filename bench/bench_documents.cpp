// SPDX-License-Identifier: GPL-3.0-or-later
// Time to build and render the alarm dispatch sheet and a 200-line incident report.
#include "document_bench_main.h"

#include "core/outputs/alarm_sheet/alarm_sheet_document.h"
#include "core/outputs/report/incident_report_document.h"

#include <benchmark/benchmark.h>
#include <optional>

using namespace talvorn;

namespace {

// Passed by main to runDocumentBenchmarks. Both benchmarks dereference it unchecked, so the fonts
// must be there before they run.
std::optional<DocumentFonts> g_fonts;

Incident incident() {
    Incident i;
    i.id = QStringLiteral("bench");
    i.incidentNumber = QStringLiteral("2026-0042");
    // The escapes are an en dash and German quotation marks, so the text laid out goes beyond
    // plain ASCII.
    i.keyword = QStringLiteral("B3 \u2013 Wohnungsbrand \u201EMenschenleben\u201C");
    i.address = QStringLiteral("Hauptstraße 12, 31234 Velmsdorf");
    i.priority = IncidentPriority::High;
    i.reporter = QStringLiteral("Frau Meier (Nachbarin)");
    i.remarks = QStringLiteral("Starke Rauchentwicklung aus dem 2. OG, eine Person am Fenster.");
    // Must equal the id of the entry in kChannels, which is where the channel's name comes from.
    i.radioChannelId = QStringLiteral("c1");
    return i;
}

// The units carry a callsign and a type but no id. With a count of 6 the callsigns run from "1/40"
// to "2/41", and the two vehicle types alternate.
QList<Unit> units(int count) {
    QList<Unit> list;
    for (int n = 0; n < count; ++n) {
        Unit u;
        u.callsign = QStringLiteral("Florian Velmsdorf %1/4%2").arg(n / 4 + 1).arg(n % 4);
        u.vehicleType = n % 2 ? QStringLiteral("HLF 20") : QStringLiteral("DLK 23/12");
        list.append(u);
    }
    return list;
}

const QList<RadioChannel> kChannels = {{QStringLiteral("c1"), QStringLiteral("Kanal 2"), {}}};
const QJsonObject kSettings{{"depesche_org_name", "Jugendfeuerwehr Velmsdorf"}};

void BM_AlarmSheet(benchmark::State& state) {
    // The input is made once outside the loop; only working out the content and rendering it are
    // timed.
    const Incident i = incident();
    const QList<Unit> u = units(6);
    for (auto _ : state) {
        const auto content =
            AlarmSheetContent::from(i, u, kSettings, kChannels, QDateTime::currentDateTime());
        benchmark::DoNotOptimize(AlarmSheetDocument::render(content, *g_fonts));
    }
}
BENCHMARK(BM_AlarmSheet)->Unit(benchmark::kMillisecond);

void BM_IncidentReport200(benchmark::State& state) {
    const Incident i = incident();
    const QList<Unit> u = units(6);
    QList<ProtocolEntry> protocol;
    // Taken once and used for the protocol and for the report's own time, so each iteration gets
    // the same input.
    const QDateTime start = QDateTime::currentDateTime();
    // The entries are 30 seconds apart, so the last one lies 99.5 minutes after the start. The
    // running number makes each text different, while the callsigns repeat after five lines.
    for (int n = 0; n < 200; ++n)
        protocol.append({start.addSecs(n * 30), QStringLiteral("Leitstelle"),
                         QStringLiteral("Status 4 Florian Velmsdorf %1/44: Lage unverändert, Meldung %2")
                             .arg(n % 5)
                             .arg(n)});
    for (auto _ : state) {
        const auto content = IncidentReportContent::from(i, protocol, kSettings, u, kChannels, start);
        // The rendered result is not used otherwise; handing it to DoNotOptimize keeps the
        // compiler from dropping the work.
        benchmark::DoNotOptimize(IncidentReportDocument::render(content, *g_fonts));
    }
}
BENCHMARK(BM_IncidentReport200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return talvorn::bench::runDocumentBenchmarks(argc, argv, g_fonts);
}
