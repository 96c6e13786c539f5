// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/database/sqlite_connection.h"

#include <sqlite3.h>

namespace talvorn {

SqliteConnection::~SqliteConnection() {
    close();
}

// m_db is set only once the open has succeeded, so after a throw the connection is closed,
// whatever it held before.
void SqliteConnection::open(const QString& path, bool createIfMissing, Access access) {
    close();
    // A connection is used by the thread that opened it alone: no lock around every call.
    int flags = SQLITE_OPEN_NOMUTEX;
    // createIfMissing has no effect here: a missing file is an error for a reader.
    if (access == Access::ReadOnly)
        flags |= SQLITE_OPEN_READONLY;
    else
        flags |= SQLITE_OPEN_READWRITE | (createIfMissing ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. The error details are read
        // from it first, because it has to be closed before the throw.
        const std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const int systemError = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close(db);
        throw DatabaseError("open failed: " + msg, rc, systemError);
    }
    m_db = db;
    // Later calls report extended codes, whose low eight bits are the primary code.
    sqlite3_extended_result_codes(m_db, 1);
    // The default wait for a lock; DatabaseOpener sets it to 0 while it opens a file.
    sqlite3_busy_timeout(m_db, 5000);
}

void SqliteConnection::setBusyTimeout(int milliseconds) {
    if (m_db)
        sqlite3_busy_timeout(m_db, milliseconds);
}

// Can be called twice. With statements still lent out, sqlite3_close_v2 delays the real close
// until the last of them is finalized in giveBack().
void SqliteConnection::close() {
    finalizeKept();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

// Throws on every path. The message is taken from the connection at once, since the next SQLite
// call on it may replace it.
void SqliteConnection::raise(const char* context, int code) const {
    std::string msg = context;
    msg += ": ";
    msg += m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
    msg += " (code " + std::to_string(code) + ")";
    throw DatabaseError(msg, code, m_db ? sqlite3_system_errno(m_db) : 0);
}

void SqliteConnection::exec(const char* sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // SQLite allocated err, so it is copied into msg and freed before the throw.
        std::string msg = std::string(sql) + ": " + (err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        throw DatabaseError(msg, rc, sqlite3_system_errno(m_db));
    }
}

// Statements are kept by their SQL text, so a repeated query is compiled once. The text must match
// exactly; a different space makes a separate entry.
SqliteStatement SqliteConnection::prepare(const char* sql) {
    const std::string_view text(sql);
    auto kept = m_kept.find(text);
    // A statement still in use (a nested read of the same query) gets a fresh twin.
    if (kept != m_kept.end() && !kept->second.lent) {
        kept->second.lent = true;
        return SqliteStatement(*this, kept->second.stmt, true);
    }
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        raise(sql, rc);
    // A twin, or a statement beyond the limit, is not kept and ends with its SqliteStatement. A
    // new entry starts as lent, because it goes straight to the caller.
    if (stmt && kept == m_kept.end() && m_kept.size() < kKeptStatementLimit) {
        m_kept.emplace(std::string(text), KeptStatement{stmt, true});
        return SqliteStatement(*this, stmt, true);
    }
    return SqliteStatement(*this, stmt);
}

void SqliteConnection::giveBack(sqlite3_stmt* stmt) {
    for (auto& entry : m_kept) {
        if (entry.second.stmt == stmt) {
            // The reset ends a read that was left halfway and must come before the next bind,
            // which SQLite refuses on a running statement. Clearing the bindings keeps old values
            // from the next user.
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            entry.second.lent = false;
            return;
        }
    }
    // Lent out when its connection closed: no longer kept, so it ends here.
    sqlite3_finalize(stmt);
}

void SqliteConnection::finalizeKept() {
    for (const auto& entry : m_kept) {
        // A lent statement still has a SqliteStatement pointing at it. Once the map is cleared,
        // giveBack() no longer finds it and finalizes it there.
        if (!entry.second.lent)
            sqlite3_finalize(entry.second.stmt);
    }
    m_kept.clear();
}

// No row, NULL, text and a real number all give 0, so callers cannot tell these from a stored 0.
qint64 SqliteConnection::scalarInt(const char* sql) {
    auto st = prepare(sql);
    if (!st.step())
        return 0;
    const auto v = st.value(0);
    return std::holds_alternative<qint64>(v) ? std::get<qint64>(v) : 0;
}

SqliteStatement::~SqliteStatement() {
    if (!m_stmt)
        return;
    // A kept statement goes back through its connection, so the SqliteConnection object must
    // outlive it, even if already closed.
    if (m_kept)
        m_conn->giveBack(m_stmt);
    else
        sqlite3_finalize(m_stmt);
}

SqliteStatement& SqliteStatement::bind(int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as utf8 is gone when this returns. Parameters
    // count from 1, columns from 0.
    const int rc =
        sqlite3_bind_text(m_stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        m_conn->raise("bind", rc);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const std::optional<QString>& text) {
    return text ? bind(index, *text) : bindNull(index);
}

SqliteStatement& SqliteStatement::bind(int index, const std::optional<double>& number) {
    if (!number)
        return bindNull(index);
    const int rc = sqlite3_bind_double(m_stmt, index, *number);
    if (rc != SQLITE_OK)
        m_conn->raise("bind", rc);
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, qint64 number) {
    const int rc = sqlite3_bind_int64(m_stmt, index, number);
    if (rc != SQLITE_OK)
        m_conn->raise("bind", rc);
    return *this;
}

SqliteStatement& SqliteStatement::bindNull(int index) {
    const int rc = sqlite3_bind_null(m_stmt, index);
    if (rc != SQLITE_OK)
        m_conn->raise("bind", rc);
    return *this;
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Anything but a row or the end throws, a lock included, with the SQL text as context.
    m_conn->raise(sqlite3_sql(m_stmt), rc);
}

// Every parameter has to be bound again afterwards; one left out is NULL. The result of
// sqlite3_reset is ignored because it only repeats an error that step() has already thrown.
void SqliteStatement::reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(m_stmt);
}

bool SqliteStatement::isNull(int col) const {
    return sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}

SqlValue SqliteStatement::value(int col) const {
    // Decides by the kind of the stored value, not by the declared column type.
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER:
        return static_cast<qint64>(sqlite3_column_int64(m_stmt, col));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, col);
    case SQLITE_TEXT:
        return text(col);
    case SQLITE_BLOB:
        // A blob is neither text nor number: readers reject it like a wrong kind.
        return std::monostate{};
    default:
        return std::monostate{};
    }
}

QString SqliteStatement::text(int col) const {
    // The order matters: sqlite3_column_text may convert the value, and the byte count must be
    // that of the converted text. NULL gives an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    const int n = sqlite3_column_bytes(m_stmt, col);
    return QString::fromUtf8(p, n);
}

// The view points into SQLite's own memory and ends with the next step, reset or finalize. Other
// kinds give nullopt instead of being converted, unlike text().
std::optional<QUtf8StringView> SqliteStatement::textView(int col) const {
    if (sqlite3_column_type(m_stmt, col) != SQLITE_TEXT)
        return std::nullopt;
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
    return QUtf8StringView(p, sqlite3_column_bytes(m_stmt, col));
}

QString SqliteStatement::columnName(int col) const {
    return QString::fromUtf8(sqlite3_column_name(m_stmt, col));
}

} // namespace talvorn
