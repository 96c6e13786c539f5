#pragma once

#include "core/model/timeline_entry.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>
#include <QWidget>

class QLineEdit;
class QListView;
class QPropertyAnimation;

namespace talvorn {

class IconButton;

// The incident's log entries, oldest first. Pushes mostly add entries at the
// end, so those only append rows; anything else resets the list.
class TimelineModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { StampRole = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;

    void setEntries(const QList<TimelineEntry>& entries);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<TimelineEntry> m_entries;
    QStringList m_stamps;
};

// Dense two-line rows: the message, and under it the time.
class TimelineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The middle panel: the log and the line for new situation reports.
class TimelinePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScrollMs = 300;

    explicit TimelinePanel(QWidget* parent = nullptr);
    void setEntries(const QList<TimelineEntry>& entries);
    // After the next frame: glide to the newest entry.
    void scrollToBottom();

    QListView* list() const { return m_list; }
    TimelineModel* model() const { return m_model; }
    QLineEdit* input() const { return m_input; }
    IconButton* sendButton() const { return m_send; }

Q_SIGNALS:
    // Enter or the send button, with the text as it stands.
    void submitted(const QString& text);

private:
    QListView* m_list;
    TimelineModel* m_model;
    QLineEdit* m_input;
    IconButton* m_send;
    QPropertyAnimation* m_scroll;
};

} // namespace talvorn
