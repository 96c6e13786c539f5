// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace talvorn {

// The brigade's own words for the synthesiser: "HLF" said as letters, "Str." as
// "Straße", a call sign's slashes left out. Applied to the announcement just
// before synthesis; sheet, log and monitors keep the written text.
//
// A row matches whole words only (no letter or digit right before or after it),
// case as written; where several rows match at one place the longest wins. A
// row whose written side holds placeholders such as "{org} {a}/{b}/{c}" is a
// pattern: each placeholder stands for one word (letters and digits, joined
// by hyphens), and
// the spoken side names the same placeholders. Patterns are applied first and
// the plain rows then to their result; within each pass, what a row put in is
// not replaced again.
class PronunciationList {
public:
    struct Row {
        QString written;
        QString spoken;
        bool operator==(const Row&) const = default;
    };

    // A stored list longer than this is cut; real lists hold a few dozen rows.
    static constexpr qsizetype kMaxRows = 500;
    static constexpr qsizetype kMaxTextLength = 200;

    PronunciationList() = default;
    explicit PronunciationList(QList<Row> rows);

    // The list shipped with the program.
    static PronunciationList defaults();
    // The stored JSON array of {"written", "spoken"}. Unset, or anything that
    // is not such an array, gives the defaults; rows with an empty written side
    // are dropped.
    static PronunciationList fromStored(const std::optional<QString>& stored);
    QString toStored() const;

    const QList<Row>& rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.isEmpty(); }

    QString apply(const QString& text) const;

    // Whether the written side holds placeholders.
    static bool isPattern(const QString& written);
    // A text that shows what the row does when spoken: the written side, with
    // sample values in place of the placeholders.
    static QString sampleOf(const QString& written);

    bool operator==(const PronunciationList&) const = default;

private:
    QList<Row> m_rows;
};

} // namespace talvorn
