// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/timeline_entry.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QListView;
class QPropertyAnimation;

namespace talvorn {

class IconButton;
class TimelineModel;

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
