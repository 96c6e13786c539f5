// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/settings_card.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace talvorn {

class IncidentProvider;
class IconButton;

// A settings card that lists records of the state store (radio channels,
// alarm loops) with an add button above the rows and edit and delete buttons
// in each row. The head counts the records; both follow every change.
class RecordListCard : public SettingsCard {
    Q_OBJECT
public:
    QPushButton* addButton() const { return m_add; }
    QLabel* emptyLabel() const { return m_empty; }
    // The rows in shown order, each named after its record id.
    QList<QWidget*> rows() const { return m_rows; }

protected:
    struct Texts {
        QString id;
        QString iconName;
        QString title;
        QString add;
        QString empty;
    };
    RecordListCard(IncidentProvider& store, const Texts& texts, QWidget* parent);

    // Called once the derived card is complete.
    void refresh();
    virtual QString countText() const = 0;
    // A text that changes whenever the rows would change.
    virtual QString rowsSignature() const = 0;
    virtual QList<QWidget*> buildRows() = 0;
    virtual void openNewDialog() = 0;

    // A row: the record's name, an optional second line, edit and delete buttons.
    QWidget* buildRow(const QString& recordId, const QString& name, const QString& detail, IconButton* edit,
                      IconButton* remove);
    // Asks "Löschen?" with `question` and, once the answer is yes, removes the
    // record `id` through the store; a failure goes to the debug output after
    // `failureLine`.
    using RemoveById = QCoro::Task<> (IncidentProvider::*)(QString);
    QCoro::Task<> confirmDelete(QString question, QString failureLine, RemoveById remove, QString id);
    IncidentProvider& store() const { return m_store; }

    QWidget* createBody() override;

private:
    void setRows(const QList<QWidget*>& rows);

    IncidentProvider& m_store;
    Texts m_texts;
    QPushButton* m_add = nullptr;
    QLabel* m_empty = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<QWidget*> m_rows;
    QString m_signature;
    bool m_rowsBuilt = false;
};

} // namespace talvorn
