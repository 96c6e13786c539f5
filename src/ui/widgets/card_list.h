// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QScrollArea>

class QLabel;
class QVBoxLayout;

namespace talvorn {

// The scrolling body of a list screen: one widget per row, or a centred grey
// text when there are no rows. Leaves room at the bottom for a floating button.
class CardList : public QScrollArea {
    Q_OBJECT
public:
    explicit CardList(const QString& emptyText = {}, QWidget* parent = nullptr);

    void setEmptyText(const QString& text);
    // Replaces all rows; the old ones are disposed of.
    void setRows(const QList<QWidget*>& rows);
    QList<QWidget*> rows() const { return m_rows; }
    QLabel* emptyLabel() const { return m_empty; }
    bool isShowingEmptyText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_body;
    QVBoxLayout* m_layout;
    QLabel* m_empty;
    QList<QWidget*> m_rows;
};

} // namespace talvorn
