// SPDX-License-Identifier: GPL-3.0-or-later
// "Datensicherung" from a settings window: a copy made while the master
// runs, played back after a question, the database in use kept beside it.
#include "core/async/detached.h"
#include "core/database/sqlite_connection.h"
#include "core/state/incident_provider.h"
#include "support/run_task.h"
#include "support/settings_window.h"
#include "ui/settings/backup_card.h"
#include "ui/widgets/confirm_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Tests saving and restoring the database from the settings card while the master runs. One test
// makes a backup, changes a setting and restores; the other offers a file that is no database. The
// card's work starts detached and goes on as the event loop turns, so tests poll the card and
// answer its dialogs by clicking. The helper below opens a database file read-only and bypasses
// the master, so it shows what is on disk; a missing key gives an empty string.
QString setting(const QString& path, const char* key) {
    SqliteConnection db;
    db.open(path, false, SqliteConnection::Access::ReadOnly);
    auto st = db.prepare("SELECT value FROM settings WHERE key = ?1");
    st.bind(1, QString::fromLatin1(key));
    return st.step() ? st.text(0) : QString();
}

} // namespace

class BackupCardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One setting tells the files apart. The backup holds "JF Velmsdorf" and the database in use
    // then changes to "JF Morlenstedt". After the restore the live file must hold the first name
    // and the file set aside the second.
    void backupAndRestoreRoundTrip() {
        UiHarness h;
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<BackupCard>(view, "backup");
        QVERIFY(card);
        const QString data = h.documentsDir() + QStringLiteral("/Talvorn");
        const QString suggested = card->defaultBackupPath();
        QVERIFY2(suggested.startsWith(data + QStringLiteral("/sicherungen/talvorn_")), qPrintable(suggested));
        QVERIFY(suggested.endsWith(QStringLiteral(".db")));

        runTask(
            h.masterStore().saveSetting(QStringLiteral("depesche_org_name"), QStringLiteral("JF Velmsdorf")));
        startDetached(card->createBackup(suggested));
        // Checked with no event loop turn in between, so the card must show its working state as
        // soon as the backup starts.
        QVERIFY(card->isWorking() && card->progress()->isVisibleTo(card));
        QVERIFY(waitUntil([&] { return !card->isWorking(); }, 10000));
        QVERIFY2(card->resultLine()->text().startsWith(QStringLiteral("Sicherung gespeichert: ")),
                 qPrintable(card->resultLine()->text()));
        QVERIFY(!card->progress()->isVisible());
        QCOMPARE(setting(suggested, "depesche_org_name"), QStringLiteral("JF Velmsdorf"));

        // Later in the day the name changes; the backup brings the old one back.
        runTask(h.masterStore().saveSetting(QStringLiteral("depesche_org_name"),
                                            QStringLiteral("JF Morlenstedt")));
        bool quit = false;
        // The quit action is passed in, so the test can note the call and keep running.
        startDetached(card->restoreBackup(suggested, [&] { quit = true; }));
        auto* ask = waitForDialog<ConfirmDialog>(card);
        QVERIFY(ask);
        // Zero-width spaces in the message would break up the file name and make contains() miss
        // it, so they are removed first.
        QVERIFY(ask->messageLabel()->text().remove(QChar(0x200B)).contains(QFileInfo(suggested).fileName()));
        ask->confirmButton()->click();
        QVERIFY(waitUntil(
            [&] {
                // The question may still be open on early polls, so a dialog counts only if it is
                // a different one. value(0) gives null for an empty list, which the cast passes
                // on.
                auto* done = qobject_cast<ConfirmDialog*>(OverlayDialog::openDialogs(card).value(0));
                return done && done != ask &&
                       done->confirmButton()->text() == QStringLiteral("TALVORN BEENDEN");
            },
            10000));
        // Replacing the file must not quit by itself; that waits for the button in the last
        // dialog.
        QVERIFY(!quit);
        qobject_cast<ConfirmDialog*>(OverlayDialog::openDialogs(card).value(0))->confirmButton()->click();
        QVERIFY(waitUntil([&] { return quit; }));

        const QString live = data + QStringLiteral("/talvorn.db");
        QCOMPARE(setting(live, "depesche_org_name"), QStringLiteral("JF Velmsdorf"));
        // Exactly one file is set aside by one restore.
        const QStringList kept = QDir(data).entryList({"talvorn_alt_*.db"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(setting(data + QLatin1Char('/') + kept.first(), "depesche_org_name"),
                 QStringLiteral("JF Morlenstedt"));
    }

    // A file that is no backup of ours replaces nothing; the card says why.
    void aWrongFileReplacesNothing() {
        UiHarness h;
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<BackupCard>(view, "backup");
        QVERIFY(card);
        const QString data = h.documentsDir() + QStringLiteral("/Talvorn");
        const QString wrong = h.documentsDir() + QStringLiteral("/notizen.db");
        {
            // The inner scope closes the file, so its text is on disk before the card reads it.
            // The name ends in ".db", which leaves only the content to give it away.
            QFile file(wrong);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keine Datenbank");
        }
        bool quit = false;
        startDetached(card->restoreBackup(wrong, [&] { quit = true; }));
        auto* ask = waitForDialog<ConfirmDialog>(card);
        QVERIFY(ask);
        ask->confirmButton()->click();
        // Waits for both: an idle card alone does not prove that it has answered yet.
        QVERIFY(waitUntil([&] { return card->resultLine()->isVisible() && !card->isWorking(); }, 10000));
        QVERIFY2(card->resultLine()->text().startsWith(QStringLiteral("Nichts ersetzt: ")),
                 qPrintable(card->resultLine()->text()));
        QVERIFY(!quit);
        // No file set aside means that the database in use was not moved either.
        QVERIFY(QDir(data).entryList({"talvorn_alt_*.db"}, QDir::Files).isEmpty());
        // The master still writes.
        runTask(h.masterStore().saveSetting(QStringLiteral("depesche_org_name"), QStringLiteral("JF")));
    }
};

QTEST_MAIN(BackupCardTest)
#include "tst_backup_card.moc"
