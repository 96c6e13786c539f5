// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/record_list_card.h"

#include "core/async/detached.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/theme/app_themes.h"
#include "ui/theme/palette.h"
#include "ui/widgets/card_row.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/outlined_button.h"
#include "ui/widgets/theme_text.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Gives settings cards a common body for store records: an add button, a text for the empty list,
// and the rows. Derived classes supply the count, a signature and the row widgets; refresh runs on
// store changes and replaces the rows when the signature differs. buildRow names each row and its
// buttons, and setRows relies on these names to bring the keyboard focus back. confirmDelete asks
// the user before it calls the store.
const char* const kConfirmTitle = "Löschen?";
const char* const kNo = "Nein";
const char* const kYes = "Ja";
} // namespace

RecordListCard::RecordListCard(IncidentProvider& store, const Texts& texts, QWidget* parent)
    : SettingsCard(texts.id, texts.iconName, texts.title, QString(), parent), m_store(store), m_texts(texts) {
    connect(&m_store, &IncidentProvider::changed, this, &RecordListCard::refresh);
}

QWidget* RecordListCard::createBody() {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 0, 16, 14);
    layout->setSpacing(6);

    auto* addRow = new QHBoxLayout;
    addRow->addStretch(1);
    m_add = new QPushButton(MaterialIcon::icon(QStringLiteral("add"), AppThemes::of(this).primary),
                            m_texts.add, body);
    m_add->setObjectName(QStringLiteral("addButton"));
    // Outlined like the other secondary buttons of the cards, readable in both themes.
    m_add->setStyleSheet(outlinedButtonStyle(AppThemes::of(this)));
    m_add->setCursor(Qt::PointingHandCursor);
    connect(m_add, &QPushButton::clicked, this, [this] { openNewDialog(); });
    addRow->addWidget(m_add);
    layout->addLayout(addRow);

    m_empty = new QLabel(m_texts.empty, body);
    m_empty->setObjectName(QStringLiteral("emptyText"));
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_empty);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(0);
    layout->addLayout(m_rowsLayout);

    // The new body has no rows yet, so the next refresh must build them even if the signature is
    // unchanged.
    m_rowsBuilt = false;
    // Queued to run after this method has returned: setRows uses body(), and the base class gets
    // the new widget only as the return value.
    QMetaObject::invokeMethod(this, &RecordListCard::refresh, Qt::QueuedConnection);
    return body;
}

void RecordListCard::refresh() {
    // Set before the check for a layout, so the count is also right while no body exists.
    setSubtitle(countText());
    if (!m_rowsLayout)
        return;
    // Every state push arrives here (a setting typed elsewhere, too): rows are
    // rebuilt only when they would change.
    const QString signature = rowsSignature();
    // A list without records can have an empty signature, equal to an unset m_signature. The flag
    // makes the first pass run all the same.
    if (m_rowsBuilt && signature == m_signature)
        return;
    m_rowsBuilt = true;
    m_signature = signature;
    setRows(buildRows());
}

QWidget* RecordListCard::buildRow(const QString& recordId, const QString& name, const QString& detail,
                                  IconButton* edit, IconButton* remove) {
    // The row has no parent until setRows adopts it. Its object name is the record id, which must
    // be unique among the rows for the focus to return to the right one.
    auto* row = new CardRow;
    row->setObjectName(recordId);
    row->setClickable(false);
    row->setElevation(1);
    row->setTitle(name);
    row->setBoldTitle(true);
    row->setSubtitle(detail);
    edit->setObjectName(QStringLiteral("editButton"));
    edit->setIconColor(AppThemes::of(this).text);
    row->addTrailing(edit);
    remove->setObjectName(QStringLiteral("deleteButton"));
    remove->setIconColor(Palette::danger);
    row->addTrailing(remove);
    return row;
}

// The texts and the id are taken by value, since the caller's temporaries are gone once the
// coroutine waits for the dialog.
QCoro::Task<> RecordListCard::confirmDelete(QString question, QString failureLine, RemoveById remove,
                                            QString id) {
    QPointer<RecordListCard> self(this);
    ConfirmDialog::Options o;
    o.title = S(kConfirmTitle);
    o.message = question;
    o.cancelText = S(kNo);
    o.confirmText = S(kYes);
    o.confirmColor = Palette::danger;
    const bool yes = co_await ConfirmDialog::ask(this, o);
    if (!yes || !self)
        co_return;
    try {
        // After this wait only the coroutine's own copies are used, so the card may disappear
        // meanwhile. A failure ends as a debug line and is not passed on.
        co_await (self->store().*remove)(id);
    } catch (...) {
        qDebug().noquote() << failureLine + currentExceptionText();
    }
}

void RecordListCard::setRows(const QList<QWidget*>& rows) {
    // Keep the keyboard focus on the same control of the same record.
    QString focusedRow;
    QString focusedChild;
    QWidget* focus = QApplication::focusWidget();
    // Read before the old rows are hidden, because hiding a focused widget takes its focus away.
    // The delete button of record "7" is noted as "7" and "deleteButton"; for the row itself the
    // child name stays empty.
    for (QWidget* row : std::as_const(m_rows))
        if (focus && (focus == row || row->isAncestorOf(focus))) {
            focusedRow = row->objectName();
            focusedChild = focus == row ? QString() : focus->objectName();
        }
    for (QWidget* old : std::as_const(m_rows)) {
        m_rowsLayout->removeWidget(old);
        // Hidden at once, since deleteLater keeps the widget until control returns to the event
        // loop. Immediate deletion could destroy a button whose click led here.
        old->hide();
        old->deleteLater();
    }
    m_rows = rows;
    for (QWidget* row : rows) {
        row->setParent(body());
        m_rowsLayout->addWidget(row);
        // setParent leaves a widget hidden, so each row has to be shown explicitly.
        row->show();
    }
    m_empty->setVisible(rows.isEmpty());
    ThemeText::apply(body());
    for (QWidget* row : rows) {
        if (focusedRow.isEmpty() || row->objectName() != focusedRow)
            continue;
        QWidget* target = focusedChild.isEmpty() ? row : row->findChild<QWidget*>(focusedChild);
        // If the record is gone or its button is now disabled, the focus is not restored.
        if (target && target->isEnabled())
            target->setFocus();
    }
}

} // namespace talvorn
