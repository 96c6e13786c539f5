// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/database/storage_error.h"

#include <QString>
#include <QUtf8StringView>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace talvorn {

// A failing SQL statement: locked file, full disk, constraint, not a database.
class DatabaseError : public StorageError {
public:
    DatabaseError(const std::string& what, int code, int systemError = 0)
        : StorageError(what), m_code(code), m_systemError(systemError) {}
    int code() const override { return m_code; }
    int systemError() const override { return m_systemError; }

private:
    int m_code;
    int m_systemError;
};

using SqlValue = std::variant<std::monostate, qint64, double, QString>;

class SqliteStatement;

// One SQLite connection. Arguments are always bound, never spliced into SQL text.
// Prepared statements are kept for reuse: a write then costs its execution, not a
// fresh parse and plan of the same SQL text.
class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    enum class Access { ReadWrite, ReadOnly };
    // Creates the file only when createIfMissing (and for writing). Waits up
    // to five seconds for a lock unless told otherwise.
    void open(const QString& path, bool createIfMissing = true, Access access = Access::ReadWrite);
    void setBusyTimeout(int milliseconds);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    void exec(const char* sql);
    SqliteStatement prepare(const char* sql);
    qint64 scalarInt(const char* sql);

    sqlite3* handle() const { return m_db; }
    [[noreturn]] void raise(const char* context, int code) const;

private:
    friend class SqliteStatement;

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    struct KeptStatement {
        sqlite3_stmt* stmt = nullptr;
        bool lent = false;
    };
    // Beyond this many distinct texts, statements are prepared afresh and not kept.
    static constexpr std::size_t kKeptStatementLimit = 128;

    void giveBack(sqlite3_stmt* stmt);
    void finalizeKept();

    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, KeptStatement, TextHash, std::equal_to<>> m_kept;
};

class SqliteStatement {
public:
    SqliteStatement(SqliteConnection& conn, sqlite3_stmt* stmt, bool kept = false)
        : m_conn(&conn), m_stmt(stmt), m_kept(kept) {}
    SqliteStatement(SqliteStatement&& o) noexcept : m_conn(o.m_conn), m_stmt(o.m_stmt), m_kept(o.m_kept) {
        o.m_stmt = nullptr;
    }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    SqliteStatement& bind(int index, const QString& text);
    SqliteStatement& bind(int index, const std::optional<QString>& text);
    SqliteStatement& bind(int index, const std::optional<double>& number);
    SqliteStatement& bind(int index, qint64 number);
    SqliteStatement& bindNull(int index);

    // true while a row is available.
    bool step();
    void run() {
        while (step()) {
        }
    }
    void reset();

    int columnCount() const;
    bool isNull(int col) const;
    SqlValue value(int col) const;
    QString text(int col) const;
    // The column's text as stored, without a copy: valid until the next step.
    // Empty for a column that is not text.
    std::optional<QUtf8StringView> textView(int col) const;
    QString columnName(int col) const;

private:
    SqliteConnection* m_conn;
    sqlite3_stmt* m_stmt;
    // Owned by the connection's store of prepared statements: reset and handed back, not finalized.
    bool m_kept;
};

} // namespace talvorn
