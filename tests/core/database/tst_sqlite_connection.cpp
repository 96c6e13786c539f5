// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/database/sqlite_connection.h"

#include <QTemporaryDir>
#include <QTest>

using namespace talvorn;

// The connection keeps prepared statements for reuse; these cases show that a
// reused statement behaves exactly like a freshly prepared one.
class TestSqliteConnection : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed first and the database file is no longer held open
    // when the directory is removed.
    SqliteConnection m_conn;

    // Reads the first column of each row until step() returns false. The statement is a local, so
    // it is given up before the caller compares the result.
    QStringList names(const char* sql) {
        QStringList out;
        auto st = m_conn.prepare(sql);
        while (st.step())
            out << st.text(0);
        return out;
    }

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        m_conn.open(m_dir.filePath(QStringLiteral("t.db")));
        // The cases share one file in m_dir, and cleanup() only closes the connection. Without the
        // DROP, rows of the case before would still be there.
        m_conn.exec("DROP TABLE IF EXISTS unit; CREATE TABLE unit (id TEXT PRIMARY KEY, name TEXT NOT NULL)");
        m_conn.exec("INSERT INTO unit VALUES ('1', 'HLF'), ('2', 'DLK')");
    }
    void cleanup() { m_conn.close(); }

    void aReusedStatementStartsWithoutTheLastBindings() {
        const char* insert = "INSERT INTO unit (id, name) VALUES (?1, ?2)";
        m_conn.prepare(insert).bind(1, QStringLiteral("3")).bind(2, QStringLiteral("ELW")).run();
        // Unbound parameters are NULL: the NOT NULL column refuses the row, as with a new statement.
        auto again = m_conn.prepare(insert);
        // Only ?1 is set. Had "ELW" survived from the run above as ?2, the row would be accepted
        // and nothing would throw.
        again.bind(1, QStringLiteral("4"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, again.run());
        QCOMPARE(names("SELECT name FROM unit ORDER BY id"), (QStringList{"HLF", "DLK", "ELW"}));
    }

    void aStatementLeftMidwayIsReadFromTheStartNextTime() {
        {
            // The inner block ends the statement's life after one of two rows. If the position
            // were kept, the read below would give only "DLK".
            auto st = m_conn.prepare("SELECT name FROM unit ORDER BY id");
            QVERIFY(st.step());
        }
        QCOMPARE(names("SELECT name FROM unit ORDER BY id"), (QStringList{"HLF", "DLK"}));
    }

    void theSameQueryNestedReadsBothRows() {
        const char* sql = "SELECT name FROM unit ORDER BY id";
        QStringList pairs;
        // The outer statement stays in use while the same text is prepared again. Were both to
        // share one cursor, the inner loop would use up the outer rows, and the four pairs of 2 x
        // 2 rows would not come out.
        auto outer = m_conn.prepare(sql);
        while (outer.step()) {
            auto inner = m_conn.prepare(sql);
            while (inner.step())
                pairs << outer.text(0) + inner.text(0);
        }
        QCOMPARE(pairs, (QStringList{"HLFHLF", "HLFDLK", "DLKHLF", "DLKDLK"}));
        QCOMPARE(names(sql), (QStringList{"HLF", "DLK"}));
    }

    void aFailedStepLeavesTheStatementUsable() {
        const char* insert = "INSERT INTO unit (id, name) VALUES (?1, ?2)";
        auto dup = m_conn.prepare(insert);
        // init() has already inserted id '1', so the primary key refuses this row when it runs.
        dup.bind(1, QStringLiteral("1")).bind(2, QStringLiteral("X"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, dup.run());
        m_conn.prepare(insert).bind(1, QStringLiteral("5")).bind(2, QStringLiteral("RTW")).run();
        QCOMPARE(names("SELECT name FROM unit WHERE id = '5'"), (QStringList{"RTW"}));
    }

    void aStatementStillHeldWhenTheConnectionClosesEndsSafely() {
        auto held = m_conn.prepare("SELECT name FROM unit");
        QVERIFY(held.step());
        // The held statement stands on a row here, so the close happens in the middle of a read.
        m_conn.close();
        // Reopening gives fresh statements; the held one is finalized when it goes.
        m_conn.open(m_dir.filePath(QStringLiteral("t.db")));
        QCOMPARE(names("SELECT name FROM unit ORDER BY id"), (QStringList{"HLF", "DLK"}));
    }
};

QTEST_GUILESS_MAIN(TestSqliteConnection)
#include "tst_sqlite_connection.moc"
