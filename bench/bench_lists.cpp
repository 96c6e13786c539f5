// SPDX-License-Identifier: GPL-3.0-or-later
// The incident lists with the real screens in real windows: a master with its
// store file, a dashboard ("Einsatzerfassung") and an incident overview
// window. Timed: switching the overview to "Archiv" until the window is
// painted, a unit's status change in the master until the overview (showing
// "Archiv") and the dashboard have painted it, at a training day, the archive
// (2,000 incidents, 200 units, 40,000 log lines), 4× and 16× the archive. The
// counters give the resident memory the dashboard window adds.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "core_bench_data.h"

#include "core/app/window_context.h"
#include "core/ipc/local_window_facility.h"
#include "core/ipc/window_protocol.h"
#include "core/state/incident_provider.h"
#include "ui/app/app_window.h"
#include "ui/home/launcher.h"
#include "ui/incidents/dashboard_view.h"
#include "ui/incidents/incident_overview_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>

using namespace talvorn;
using namespace talvorn::bench;

namespace {

// Sizes 0 and 1 are passed through. Size 2 multiplies each figure of the archive by 4 and any
// higher one by 16, so 2,000 incidents become 8,000 or 32,000.
DataSize scaled(int arg) {
    switch (arg) {
    case 0:
        return sizeFor(0);
    case 1:
        return sizeFor(1);
    default: {
        const int k = arg == 2 ? 4 : 16;
        const DataSize archive = sizeFor(1);
        return {archive.incidents * k, archive.units * k, archive.logLines * k};
    }
    }
}
// The argument is used as an index without a check and must be from 0 to 3, the range registered
// below.
const char* scaledLabel(int arg) {
    const char* labels[] = {"training day", "archive", "4x archive", "16x archive"};
    return labels[arg];
}

// The second field of statm is the number of resident pages, counted here as 4096 bytes each:
// 25,600 pages give 100 MB. The result is 0 if the file cannot be read.
double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

// Handling one event can post others, as a layout change leads to a repaint. Three rounds let such
// follow-up events run too.
void pump() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Runs events until the condition holds and returns false on timeout. The condition is tested
// before the clock, so one that already holds returns true without waiting.
template <typename Condition> bool awaitCondition(Condition done, int timeoutMs = 60000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// The master and the two list windows, as the launcher opens them.
struct Desk {
    FilledDocuments docs;
    LocalWindowFacility facility;
    std::unique_ptr<AppWindow> master;
    // Plain pointers to windows this struct does not own. They stay null if a window did not open,
    // which deskFor checks before a benchmark uses them.
    AppWindow* dashboard = nullptr;
    AppWindow* overview = nullptr;
    double dashboardMegabytes = 0;
    double dashboardTrimmedMegabytes = 0;

    explicit Desk(const DataSize& size) : docs(size) {
        WindowContext::Options options;
        options.documentsDir = docs.path();
        options.masterServices = [](WindowContext&) { return MasterServices(); };
        // The factory has to be in place before the launcher is asked for a window, since the
        // facility creates the list windows through it.
        installWindowFactory(facility, options);
        master = std::make_unique<AppWindow>(facility, WindowFacility::kMasterId, options);
        facility.registerWindow(WindowFacility::kMasterId, master.get());
        master->resize(1280, 720);
        // The master has finished starting before the first list window opens, because open()
        // compares the window's records with the master's.
        QCoro::waitFor(master->context().startMaster());
        master->show();
        // The overview is opened before the baseline is taken, so its memory is not counted as the
        // dashboard's.
        overview = open(QString(WindowType::kIncidentOverview));
        pump();
        // Gives freed heap memory back to the system. Otherwise the dashboard could reuse it
        // without the resident size growing, and its figure would come out too low.
        malloc_trim(0);
        const double before = residentMegabytes();
        dashboard = open(QString(WindowType::kDashboard));
        pump();
        // This first figure still includes memory that was freed while the dashboard opened but is
        // kept by the allocator. The second, taken after another trim, leaves out what could be
        // given back.
        dashboardMegabytes = residentMegabytes() - before;
        malloc_trim(0);
        dashboardTrimmedMegabytes = residentMegabytes() - before;
    }
    // The list windows are closed first and their events run while the master still exists. Then
    // the master goes, and the facility and the documents follow as members.
    ~Desk() {
        for (int id : facility.subWindowIds())
            facility.close(id);
        pump();
        master.reset();
        pump();
    }
    // Opens a window through the launcher and finds it by comparing the ids before and after. The
    // last id is taken as the new one, so this relies on the ids being listed in order of opening.
    // Returns null if no window was added.
    AppWindow* open(const QString& type) {
        auto* launcher = qobject_cast<Launcher*>(master->centralWidget());
        const QList<int> before = facility.subWindowIds();
        QCoro::waitFor(launcher->openIndependentWindow(type));
        const QList<int> after = facility.subWindowIds();
        if (after.size() <= before.size())
            return nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<AppWindow*>(w); window && window->windowId() == after.last()) {
                // Measured with the master's records in the window's store, as pushed.
                const IncidentProvider& mine = window->context().store();
                const IncidentProvider& all = master->context().store();
                // The window counts as ready when its content exists and its store has as many
                // incidents and units as the master's. Only the numbers are compared, not the
                // records.
                awaitCondition([&] {
                    return window->centralWidget() != nullptr &&
                           mine.incidents().size() == all.incidents().size() &&
                           mine.units().size() == all.units().size();
                });
                window->resize(1280, 900);
                window->show();
                pump();
                return window;
            }
        return nullptr;
    }
    IncidentOverviewView* overviewView() const { return overview->findChild<IncidentOverviewView*>(); }
    IncidentProvider& masterStore() { return master->context().store(); }
};

// With TALVORN_BENCH_SHOTS set to a folder: the list windows as painted, to compare by eye.
void saveShots(Desk& desk, const char* label) {
    const QString folder = qEnvironmentVariable("TALVORN_BENCH_SHOTS");
    if (folder.isEmpty())
        return;
    // Spaces in the label become underscores, so the names start like
    // "4x_archive_dashboard_alle.png".
    const QString prefix =
        folder + QLatin1Char('/') + QString::fromLatin1(label).replace(QLatin1Char(' '), QLatin1Char('_'));
    auto* dashboard = desk.dashboard->findChild<DashboardView*>();
    for (const auto& [filter, name] : {std::pair{DashboardStatusFilter::All, "alle"},
                                       std::pair{DashboardStatusFilter::Closed, "archiv"}}) {
        dashboard->setFilter(filter);
        pump();
        desk.dashboard->grab().save(prefix + QStringLiteral("_dashboard_%1.png").arg(QLatin1String(name)));
    }
    dashboard->setFilter(DashboardStatusFilter::All);
    for (const auto& [filter, name] : {std::pair{OverviewStatusFilter::Operative, "operativ"},
                                       std::pair{OverviewStatusFilter::Closed, "archiv"}}) {
        desk.overviewView()->setFilter(filter);
        pump();
        desk.overview->grab().save(prefix + QStringLiteral("_overview_%1.png").arg(QLatin1String(name)));
    }
    // Both windows are put back on the filter they had before the pictures were taken or, for the
    // overview, on the operative list, so taking pictures does not leave the archive showing.
    desk.overviewView()->setFilter(OverviewStatusFilter::Operative);
    pump();
}

// Kept between benchmark calls and used again as long as the size stays the same. The size starts
// at -1, which matches no argument, so the first call builds a desk.
std::unique_ptr<Desk> g_desk;
int g_deskSize = -1;

Desk* deskFor(benchmark::State& state) {
    const int arg = static_cast<int>(state.range(0));
    if (g_deskSize != arg) {
        // The old desk is destroyed before the new one is built. Assigning directly would keep
        // both in memory for a while and disturb the memory figures.
        g_desk.reset();
        g_desk = std::make_unique<Desk>(scaled(arg));
        g_deskSize = arg;
        if (g_desk->dashboard && g_desk->overview)
            saveShots(*g_desk, scaledLabel(arg));
    }
    // A desk that failed to open is kept as well, so a further call for that size reports the
    // error again without a rebuild.
    if (!g_desk->dashboard || !g_desk->overview || !g_desk->overviewView()) {
        state.SkipWithError("the windows did not open");
        return nullptr;
    }
    state.SetLabel(scaledLabel(arg));
    state.counters["dashboard_MB"] = g_desk->dashboardMegabytes;
    state.counters["dashboard_trimmed_MB"] = g_desk->dashboardTrimmedMegabytes;
    return g_desk.get();
}

void BM_OverviewArchiveSwitch(benchmark::State& state) {
    Desk* desk = deskFor(state);
    if (!desk)
        return;
    IncidentOverviewView* view = desk->overviewView();
    for (auto _ : state) {
        state.PauseTiming();
        // Going back to the operative list and painting it is not timed, so each timed switch
        // starts from the same painted state.
        view->setFilter(OverviewStatusFilter::Operative);
        pump();
        desk->overview->repaint();
        state.ResumeTiming();
        view->setFilter(OverviewStatusFilter::Closed);
        pump();
        // repaint() draws at once rather than through a later event, so the painting falls inside
        // the timed part.
        desk->overview->repaint();
    }
}

// One status change in the master until both list windows have applied the push and painted.
void BM_StatusChangeListsPainted(benchmark::State& state) {
    Desk* desk = deskFor(state);
    if (!desk)
        return;
    desk->overviewView()->setFilter(OverviewStatusFilter::Closed);
    pump();
    IncidentProvider& master = desk->masterStore();
    const QString unitId = master.units().first().id;
    int round = 0;
    for (auto _ : state) {
        // Belongs to one iteration, and both handlers hold a reference to it. They are therefore
        // disconnected before the iteration ends.
        int applied = 0;
        QMetaObject::Connection a = QObject::connect(&desk->dashboard->context().store(),
                                                     &IncidentProvider::changed, [&] { ++applied; });
        QMetaObject::Connection b = QObject::connect(&desk->overview->context().store(),
                                                     &IncidentProvider::changed, [&] { ++applied; });
        // The write in the master is timed here, along with the push and the painting. Alternating
        // the two statuses makes each round a real change from the one before.
        QCoro::waitFor(master.updateUnitFmsStatus(unitId, round++ % 2 == 0 ? FmsStatus::Status6OutOfService
                                                                           : FmsStatus::Status2ReadyStation));
        // Waits for two signals in total, one from each window's store.
        const bool reached = awaitCondition([&] { return applied >= 2; });
        QObject::disconnect(a);
        QObject::disconnect(b);
        pump();
        desk->dashboard->repaint();
        desk->overview->repaint();
        // The failure is handled only after disconnecting, so leaving the loop leaves no handler
        // behind that refers to the counter.
        if (!reached) {
            state.SkipWithError("a window missed the push");
            break;
        }
    }
}

// Runs sizes 0, 1, 2 and 3. Ten fixed iterations keep the run time bounded at the largest size.
BENCHMARK(BM_OverviewArchiveSwitch)->DenseRange(0, 3)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatusChangeListsPainted)->DenseRange(0, 3)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    pinLocalTimeZone();
    QApplication app(argc, argv);
    qInstallMessageHandler(quietMessages);
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the options it knows. Anything left over, such as a mistyped option,
    // ends the program with code 1 before a desk is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // The desk holds widgets, which must be destroyed while the QApplication exists. As a global
    // it would otherwise outlive the application object, which ends with main.
    g_desk.reset();
    benchmark::Shutdown();
    return 0;
}
