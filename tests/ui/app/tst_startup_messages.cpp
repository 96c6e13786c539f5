// SPDX-License-Identifier: GPL-3.0-or-later
// What the master window says when its database cannot be opened, and the
// red message a window gets when a change it asked for was not saved.
#include "core/database/database_helper.h"
#include "core/database/sqlite_connection.h"
#include "core/ipc/local_window_facility.h"
#include "core/ipc/window_protocol.h"
#include "core/state/incident_provider.h"
#include "support/debug_line_counter.h"
#include "support/run_task.h"
#include "support/temp_documents.h"
#include "support/ui_harness.h"
#include "ui/app/app_window.h"
#include "ui/home/launcher.h"
#include "ui/startup/database_problem_dialog.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/snack_bar.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace talvorn;
using test::waitForDialog;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a comparison with
// this result says something only when the expected bytes are not empty.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The master window of a start on `documents`, not yet started.
struct MasterStart {
    explicit MasterStart(const QString& documents) {
        WindowContext::Options options;
        options.documentsDir = documents;
        // The start runs without any master services; these tests are only about the database.
        options.masterServices = [](WindowContext&) { return MasterServices(); };
        installWindowFactory(facility, options);
        window = new AppWindow(facility, WindowFacility::kMasterId, options);
        // The window is built by hand here, not through the facility, so it has to be registered
        // under the master's id as well.
        facility.registerWindow(WindowFacility::kMasterId, window);
        window->resize(1280, 720);
    }
    // Without a start() there is nothing to wait for. Otherwise the event loop runs for up to 5
    // seconds so that the coroutine, which works on the window's context, can finish. The window
    // is deleted in the body because the facility, a member, is destroyed only afterwards and the
    // window refers to it.
    ~MasterStart() {
        // The start ends before its window goes.
        if (started && !QTest::qWaitFor([this] { return started->done; }, 5000))
            qWarning("the start did not end");
        delete window;
    }
    void start() {
        // The lambda captures nothing and takes the context as a parameter on purpose: the closure
        // is gone after this statement while the coroutine may still be suspended. Parameters live
        // in the coroutine's own frame, captures do not.
        started = test::startTask([](WindowContext& context) -> QCoro::Task<bool> {
            co_await context.startMaster();
            co_return true;
        }(window->context()));
        window->show();
    }
    // The launcher serves as the sign that the start got past the database; while the question is
    // open it must not exist.
    bool showsLauncher() const { return window->findChild<Launcher*>() != nullptr; }

    LocalWindowFacility facility;
    AppWindow* window = nullptr;
    // Null until start() is called; the destructor relies on that.
    std::shared_ptr<test::Started<bool>> started;
};

// Asks isHidden() rather than isVisible(), so a button counts as offered unless it was hidden
// itself, whatever its parents' state. The texts come in the fixed order retry, create new, quit,
// independent of the layout: a newer file gives "Neue Datenbank anlegen", "Beenden".
QStringList shownChoices(DatabaseProblemDialog* dialog) {
    QStringList texts;
    for (const auto choice : {DatabaseOpenFailure::Choice::Retry, DatabaseOpenFailure::Choice::CreateNew,
                              DatabaseOpenFailure::Choice::Quit})
        if (!dialog->choiceButton(choice)->isHidden())
            texts << dialog->choiceButton(choice)->text();
    return texts;
}

} // namespace

// Three of the tests prepare a database file first and then run a start on it through MasterStart,
// answering or watching the dialog. The last one needs a working database and uses the full
// harness instead.
class TestStartupMessages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Random bytes where the database should be: the message names file and
    // cause; retrying changes nothing; a new database moves the old file aside.
    void damagedFileAsksAndMovesAsideOnRequest() {
        test::TempDocuments docs;
        // Nothing has started yet, so the data folder has to be made before a file can be put into
        // it.
        QDir().mkpath(docs.dataRoot());
        const QString path = docs.dataRoot() + QStringLiteral("/talvorn.db");
        QByteArray bytes(8192, '\0');
        // The fixed seed gives the same bytes on each run. fillRange counts in 32-bit numbers, not
        // bytes: 8192 / 4 = 2048 of them fill the array exactly.
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        {
            // The inner scope closes the file, which flushes the bytes to disk before the start
            // reads them.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        MasterStart master(docs.path());
        master.start();
        auto* dialog = waitForDialog<DatabaseProblemDialog>(master.window);
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Datenbank nicht verfügbar"));
        QCOMPARE(dialog->findChild<QLineEdit*>()->text(), QDir::toNativeSeparators(path));
        QVERIFY(test::visibleTexts(dialog).join(QLatin1Char(' ')).contains(QStringLiteral("beschädigt")));
        QCOMPARE(shownChoices(dialog),
                 QStringList({"Erneut versuchen", "Neue Datenbank anlegen", "Beenden"}));
        QVERIFY(!master.showsLauncher());

        // Created after the first attempt, so only the retry is counted. It counts a logged line
        // by its text; if that log message changes, this text must change with it.
        test::DebugLineCounter attempts(QStringLiteral("[Database] Speicherort der echten DB"));
        dialog->choiceButton(DatabaseOpenFailure::Choice::Retry)->click();
        QTRY_COMPARE(attempts.count(), 1); // on the same turn the question is asked anew
        // The same pointer is expected: the open dialog asks again and no second one is put on
        // top.
        QCOMPARE(waitForDialog<DatabaseProblemDialog>(master.window), dialog);
        QCOMPARE(fileBytes(path), bytes);

        dialog->choiceButton(DatabaseOpenFailure::Choice::CreateNew)->click();
        QVERIFY(test::waitForNoDialog(master.window));
        QTRY_VERIFY(master.showsLauncher());
        // Exactly one file was moved aside, and its content is compared with the random bytes to
        // show that it was kept as it was and not rewritten.
        const QStringList kept = QDir(docs.dataRoot()).entryList({QStringLiteral("talvorn_alt_*.db")});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(fileBytes(docs.dataRoot() + QLatin1Char('/') + kept.first()), bytes);
        QVERIFY(master.window->context().database().isOpen());
    }

    // A file of a newer program: no retry offered; quitting ends the start and
    // leaves the file as it was.
    void newerFileQuitLeavesItUntouched() {
        test::TempDocuments docs;
        const QString path = docs.dataRoot() + QStringLiteral("/talvorn.db");
        {
            // The helper creates a regular database with some content and closes it at the end of
            // the scope, before the raw connection below changes it.
            DatabaseHelper db(docs.path());
            db.initializeDatabase();
            db.saveSetting(QStringLiteral("theme_mode"), QStringLiteral("light"));
        }
        {
            SqliteConnection c;
            c.open(path);
            // With a write-ahead log, part of the content could sit in a -wal file beside the
            // database. The rollback journal keeps it all in the one file, which the byte
            // comparison and the file list at the end depend on.
            c.exec("PRAGMA journal_mode=DELETE");
            // This number is stored in the file itself; 99 makes the program take the file for one
            // written by a later version.
            c.exec("PRAGMA user_version = 99");
        }
        const QByteArray before = fileBytes(path);
        MasterStart master(docs.path());
        // The spy has to exist before the start, so that no signal is missed.
        QSignalSpy abandoned(&master.window->context(), &WindowContext::startAbandoned);
        master.start();
        auto* dialog = waitForDialog<DatabaseProblemDialog>(master.window);
        QVERIFY(dialog);
        QCOMPARE(shownChoices(dialog), QStringList({"Neue Datenbank anlegen", "Beenden"}));
        QVERIFY(test::visibleTexts(dialog)
                    .join(QLatin1Char(' '))
                    .contains(QStringLiteral("neueren Talvorn-Version")));
        dialog->choiceButton(DatabaseOpenFailure::Choice::Quit)->click();
        QTRY_COMPARE(abandoned.size(), 1);
        QVERIFY(!master.showsLauncher());
        QCOMPARE(fileBytes(path), before);
        // The list shows two things at once: no talvorn_alt_ file was made, and the refused
        // attempt left no journal files behind. QDir sorts by name, hence .db before .lock.
        QCOMPARE(QDir(docs.dataRoot()).entryList({QStringLiteral("talvorn*")}, QDir::Files),
                 QStringList({"talvorn.db", "talvorn.lock"}));
    }

    // Another program holds the file: the window stays responsive, shows that
    // it waits, and goes on by itself once the lock is gone.
    void lockedFileShowsBusyAndOpensWhenFree() {
        test::TempDocuments docs;
        {
            DatabaseHelper db(docs.path());
            db.initializeDatabase();
        }
        // Held by pointer so that the connection can be closed in the middle of the test.
        auto locker = std::make_unique<SqliteConnection>();
        locker->open(docs.dataRoot() + QStringLiteral("/talvorn.db"));
        // In this mode SQLite keeps the lock even after a transaction ends. The ROLLBACK below
        // therefore does not free the file; dropping the connection does.
        locker->exec("PRAGMA locking_mode=EXCLUSIVE");
        locker->exec("BEGIN EXCLUSIVE");
        // The row is never committed, so the database the start finally opens is the one made
        // above.
        locker->exec("INSERT INTO settings VALUES ('k', 'v')");

        MasterStart master(docs.path());
        master.start();
        auto* dialog = waitForDialog<DatabaseProblemDialog>(master.window);
        QVERIFY(dialog);
        QVERIFY(dialog->findChild<BusyIndicator*>()->isVisible());
        // A file in use is not damaged, so moving it aside for a new one is not offered here.
        QCOMPARE(shownChoices(dialog), QStringList({"Erneut versuchen", "Beenden"}));
        locker->exec("ROLLBACK");
        locker.reset();
        // No button is clicked: the dialog has to go through the program's own next attempt, which
        // is why the limit is set to 10 seconds.
        QVERIFY(test::waitForNoDialog(master.window, 10000));
        QTRY_VERIFY(master.showsLauncher());
    }

    // A change from a sub-window that the full disk refuses: red message in
    // that window, none in the master.
    void failedWriteShowsRedMessageInTheAskingWindow() {
        test::UiHarness ui;
        AppWindow* dashboard = ui.openSubWindow(WindowType::kDashboard);
        QVERIFY(dashboard);
        // The page limit below holds per connection and is not stored in the file, so it must be
        // set on the very connection the master writes with.
        SqliteConnection& file = ui.master().context().database().database();
        const qint64 pages = file.scalarInt("PRAGMA page_count");
        // The limit is set to the present size: SQLite then refuses any write that needs a further
        // page, with the same error as a full disk.
        file.exec(QByteArray("PRAGMA max_page_count = " + QByteArray::number(pages)).constData());

        Unit unit;
        unit.id = QStringLiteral("voll");
        // The callsign must be too long for the space left in existing pages. At a page size of
        // 4096 bytes, 20000 characters need about five pages.
        unit.callsign = QString(20000, QLatin1Char('x'));
        unit.statusTimestamp = QDateTime::currentDateTime();
        const auto save = test::startTask([&]() -> QCoro::Task<bool> {
            co_await dashboard->context().store().saveUnit(unit);
            co_return true;
        }());
        QTRY_VERIFY(save->done);
        // The caller gets the failure too; the red message comes in addition to it.
        QVERIFY(save->error);
        QTRY_VERIFY(SnackBar::current(dashboard));
        QVERIFY2(SnackBar::current(dashboard)->text().contains(QStringLiteral("Datenträger ist voll")),
                 qPrintable(SnackBar::current(dashboard)->text()));
        // Checked only after the dashboard's message is up, since before that a missing bar in the
        // master would prove nothing.
        QVERIFY(!SnackBar::current(&ui.master()));
        QVERIFY(!ui.masterStore().findUnit(QStringLiteral("voll")));
    }
};

QTEST_MAIN(TestStartupMessages)
#include "tst_startup_messages.moc"
