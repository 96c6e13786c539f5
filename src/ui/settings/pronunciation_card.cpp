// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/pronunciation_card.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/settings/settings_writer.h"
#include "ui/speech/announcement_audition.h"
#include "ui/theme/app_themes.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/outlined_button.h"
#include "ui/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Edits the stored pronunciation list as rows of two text fields and writes it back to the
// settings as one text. Store changes arrive in showStored, which rebuilds the rows unless nothing
// new came or a field has the focus. Edits go the other way: leaving a field, removing a row and
// restoring the defaults all end in save. Both directions share m_shownStored to tell real changes
// from echoes, and m_rows supplies the list for saving as well as for listening.
const char* const kTitle = "Aussprache";
const char* const kSubtitle = "Wie die Durchsage Fahrzeuge, Rufnamen und Abkürzungen ausspricht";
const char* const kHint =
    "Nur die Durchsage ändert sich: Depesche, Einsatztagebuch und Monitore zeigen den Text, wie er "
    "geschrieben ist. Es zählen ganze Wörter in der geschriebenen Schreibweise, der längste Treffer "
    "zuerst. Platzhalter in geschweiften Klammern stehen für ein Wort, z.B. „{org} {a}/{b}/{c}“ → "
    "„{org} {a} {b} {c}“ für Rufnamen.";
const char* const kWritten = "geschrieben";
const char* const kSpoken = "gesprochen";
const char* const kWrittenName = "Geschrieben, Zeile %1";
const char* const kSpokenName = "Gesprochen, Zeile %1";
const char* const kListen = "Vorhören";
const char* const kListenName = "Zeile %1 vorhören";
const char* const kRemove = "Zeile %1 löschen";
const char* const kAdd = "Zeile hinzufügen";
const char* const kDefaults = "Standardliste";
const char* const kDefaultsQuestion = "Standardliste wiederherstellen?";
const char* const kDefaultsMessage =
    "Die Liste wird durch die mitgelieferte ersetzt; eigene Zeilen gehen verloren.";
const char* const kCancel = "Abbrechen";
const char* const kDefaultsConfirm = "Wiederherstellen";
const char* const kNothingToHear = "Die Zeile ist leer.";
const char* const kHearing = "Vorhören: „%1“ wird gesprochen als „%2“.";
const char* const kArrow = "→";
} // namespace

PronunciationCard::PronunciationCard(WindowContext& context, QWidget* parent)
    : SettingsCard(QStringLiteral("pronunciation"), QStringLiteral("record_voice_over"), S(kTitle),
                   S(kSubtitle), parent),
      m_context(context) {
    connect(&m_context.store(), &IncidentProvider::changed, this, &PronunciationCard::showStored);
}

QWidget* PronunciationCard::createBody() {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 0, 16, 16);
    layout->setSpacing(12);

    auto* hint = new QLabel(S(kHint), body);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(hint);

    m_rowsBox = new QWidget(body);
    m_rowsLayout = new QVBoxLayout(m_rowsBox);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(6);
    layout->addWidget(m_rowsBox);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    const ThemeColors theme = AppThemes::of(this);
    const auto button = [&](const char* text, const char* icon, const char* name) {
        auto* b = outlinedButton(theme, QString::fromLatin1(icon), S(text), body);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    m_add = button(kAdd, "add", "pronunciationAdd");
    m_defaults = button(kDefaults, "restart_alt", "pronunciationDefaults");
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_add, &QPushButton::clicked, this, [this] {
        // The reference points into m_rows, so it must be used before the list changes again. The
        // blank row is not stored until its written field has text.
        RowWidgets& row = addRow({});
        renumber();
        row.written->setFocus();
    });
    connect(m_defaults, &QPushButton::clicked, this, [this] { startDetached(restoreDefaults()); });

    // If a remembered text equalled the stored one, showStored would return early and leave the
    // new box without rows.
    m_shownStored.clear();
    showStored();
    return body;
}

// Leaves out rows whose written text is blank after trimming, even if something is entered as
// spoken. With the rows "RTW" → "R T W" and "  " → "x", only the first is handed on. The texts
// themselves are passed untrimmed.
PronunciationList PronunciationCard::shownList() const {
    QList<PronunciationList::Row> rows;
    for (const RowWidgets& r : m_rows)
        if (!r.written->text().trimmed().isEmpty())
            rows.append({r.written->text(), r.spoken->text()});
    return PronunciationList(std::move(rows));
}

void PronunciationCard::showStored() {
    // The store can signal a change before the body exists; createBody calls this method itself
    // once the box is there.
    if (!m_rowsBox)
        return;
    const auto stored =
        SettingsCatalogue::storedText(m_context.store().getSettings(), SettingsCatalogue::kPronunciationList);
    const PronunciationList list = PronunciationList::fromStored(stored);
    // Parsing and writing the list again gives the form that save compares, so a mere difference
    // in how the stored text is laid out does not count as a change.
    const QString text = list.toStored();
    // The card's own save comes back with the push; rows being typed stay.
    if (text == m_shownStored)
        return;
    // One focused field holds back the whole update. m_shownStored keeps its old value, so the
    // next store change compares again and can still show the new list.
    for (const RowWidgets& r : m_rows)
        if (r.written->hasFocus() || r.spoken->hasFocus())
            return;
    m_shownStored = text;
    showList(list);
}

// Deletes the old rows at once, not through deleteLater, so it must not be called from a signal of
// a widget inside a row.
void PronunciationCard::showList(const PronunciationList& list) {
    for (const RowWidgets& r : m_rows)
        delete r.row;
    m_rows.clear();
    for (const PronunciationList::Row& row : list.rows())
        addRow(row);
    renumber();
}

// Appends to the layout and to m_rows alike, which keeps both in the same order. The accessible
// names are still missing afterwards, so callers must run renumber. The returned reference is
// valid only until m_rows changes.
PronunciationCard::RowWidgets& PronunciationCard::addRow(const PronunciationList::Row& content) {
    RowWidgets r;
    r.row = new QWidget(m_rowsBox);
    auto* line = new QHBoxLayout(r.row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto field = [&](const QString& text, const char* placeholder) {
        auto* edit = new QLineEdit(text, r.row);
        edit->setPlaceholderText(S(placeholder));
        edit->setMaxLength(int(PronunciationList::kMaxTextLength));
        edit->setMinimumHeight(34);
        // The signal comes on Return as well as on loss of focus; save ends early when the list is
        // unchanged.
        connect(edit, &QLineEdit::editingFinished, this, &PronunciationCard::save);
        return edit;
    };
    r.written = field(content.written, kWritten);
    r.spoken = field(content.spoken, kSpoken);
    auto* arrow = new QLabel(S(kArrow), r.row);
    arrow->setAccessibleName(QString());
    arrow->setForegroundRole(QPalette::PlaceholderText);
    const ThemeColors theme = AppThemes::of(this);
    r.listen = outlinedButton(theme, QStringLiteral("volume_up"), S(kListen), r.row);
    r.listen->setMinimumHeight(34);
    r.remove = new IconButton(QStringLiteral("delete"), QString(), r.row);
    r.remove->setTone(IconButton::Tone::Danger);
    line->addWidget(r.written, 1);
    line->addWidget(arrow);
    line->addWidget(r.spoken, 1);
    line->addWidget(r.listen);
    line->addWidget(r.remove);
    m_rowsLayout->addWidget(r.row);

    // The handlers identify the row by its widget, because an index would shift when an earlier
    // row is removed and a reference into m_rows would not survive changes to the list.
    QWidget* rowWidget = r.row;
    connect(r.listen, &QPushButton::clicked, this, [this, rowWidget] { startDetached(listen(rowWidget)); });
    connect(r.remove, &QToolButton::clicked, this, [this, rowWidget] { removeRow(rowWidget); });
    m_rows.append(r);
    return m_rows.last();
}

void PronunciationCard::removeRow(QWidget* row) {
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].row != row)
            continue;
        // Focus moves on to a neighbour, not out of the card.
        const qsizetype next = i + 1 < m_rows.size() ? i + 1 : i - 1;
        // Of three rows, removing index 1 focuses index 2, and removing index 2 focuses index 1.
        // For the only row, next is -1 and the add button takes the focus.
        if (next >= 0)
            m_rows[next].written->setFocus();
        else
            m_add->setFocus();
        m_rows.removeAt(i);
        // The click being handled comes from a button inside this row, so the widget must live
        // until the handler has returned.
        row->deleteLater();
        break;
    }
    renumber();
    save();
}

// The names read out by assistive technology carry the position counted from 1, so this must run
// after every change in the number of rows.
void PronunciationCard::renumber() {
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const QString n = QString::number(i + 1);
        m_rows[i].written->setAccessibleName(S(kWrittenName).arg(n));
        m_rows[i].spoken->setAccessibleName(S(kSpokenName).arg(n));
        m_rows[i].listen->setAccessibleName(S(kListenName).arg(n));
        m_rows[i].remove->setToolTip(S(kRemove).arg(n));
        m_rows[i].remove->setAccessibleLabel(S(kRemove).arg(n));
    }
}

void PronunciationCard::save() {
    const QString text = shownList().toStored();
    if (text == m_shownStored)
        return;
    // Remembered before the store is called: if the change signal arrives during the save,
    // showStored finds the same text and does not delete rows whose signal is still running.
    m_shownStored = text;
    SettingsWriter::save(m_context.store(), SettingsCatalogue::kPronunciationList, text);
}

QCoro::Task<> PronunciationCard::listen(QWidget* row) {
    QString written;
    // The pointer is only compared, never dereferenced. If no row matches, the text stays empty
    // and ends in the same message as a blank row.
    for (const RowWidgets& r : m_rows)
        if (r.row == row)
            written = r.written->text();
    if (written.trimmed().isEmpty()) {
        SnackBar::show(this, S(kNothingToHear));
        co_return;
    }
    const PronunciationList list = shownList();
    const QString sample = PronunciationList::sampleOf(written);
    // The stored form is JSON text; parsing it lets the message carry a real array instead of a
    // string. It holds the rows on screen, including edits not yet saved.
    const QJsonArray rows = QJsonDocument::fromJson(list.toStored().toUtf8()).array();
    // The two-argument form of arg fills both places in one pass, so a "%2" typed into the sample
    // is not replaced.
    co_await auditionAnnouncement(m_context, this,
                                  jsonObject(WindowKey::kText, sample, WindowKey::kRows, rows),
                                  S(kHearing).arg(sample, list.apply(sample)));
}

QCoro::Task<> PronunciationCard::restoreDefaults() {
    QPointer<PronunciationCard> self(this);
    ConfirmDialog::Options options;
    options.title = S(kDefaultsQuestion);
    options.message = S(kDefaultsMessage);
    options.cancelText = S(kCancel);
    options.confirmText = S(kDefaultsConfirm);
    const bool confirmed = co_await ConfirmDialog::ask(this, options);
    // The card can be destroyed while the question is open, so self is checked before any member
    // is touched.
    if (!self || !confirmed)
        co_return;
    // showList leaves m_shownStored alone, so save still sees the difference and stores the
    // defaults. If they were already the saved list, nothing is written.
    showList(PronunciationList::defaults());
    save();
}

} // namespace talvorn
