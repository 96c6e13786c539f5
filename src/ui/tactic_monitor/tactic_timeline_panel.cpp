// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tactic_monitor/tactic_timeline_panel.h"

#include "ui/theme/palette.h"
#include "ui/widgets/elided_label.h"

#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace talvorn {

namespace {
// Shows an incident's log as a scrolling list with the newest entry on top, under a heading and
// the address. The panel passes the incident's entries to the model, which works out whether some
// were added or the log is a different one, and tells the list view accordingly. The delegate
// draws a row as a time above a wrapped message and measures it with the same fonts and paddings.
// Both calculations must stay in step, or text is cut off or rows gain empty space.
const QString kNoEntries = QStringLiteral("Keine Logeinträge vorhanden.");
constexpr int kPadX = 4;
constexpr int kPadY = 8;
constexpr int kGap = 2;

QFont timeFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(13);
    f.setBold(true);
    return f;
}
QFont messageFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(15);
    return f;
}

QString headingText(const Incident& incident) {
    // Both values go in with one arg call, so a "%2" inside the incident number is not taken for a
    // marker.
    return QStringLiteral("EINSATZTAGEBUCH - %1 (%2)").arg(incident.incidentNumber, incident.keyword);
}
} // namespace

void NewestFirstTimelineModel::setEntries(const QList<TimelineEntry>& entries) {
    const qsizetype old = m_entries.size();
    // The size is compared first because std::equal reads as many elements from entries as the old
    // list has. An empty old list counts as a matching start of any new one.
    if (entries.size() >= old && std::equal(m_entries.cbegin(), m_entries.cend(), entries.cbegin())) {
        // An unchanged log sends no signal, so the view is not laid out again on each store
        // change.
        if (entries.size() == old)
            return;
        // The new entries are the newest: they go on top.
        beginInsertRows({}, 0, static_cast<int>(entries.size() - old - 1));
        m_entries = entries;
        endInsertRows();
        return;
    }
    // An entry was changed or removed, or the log is another one: no simple insertion describes
    // that, so the view starts over.
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

int NewestFirstTimelineModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant NewestFirstTimelineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const TimelineEntry& entry = entryAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return entry.message;
    case TimeRole:
    case Qt::AccessibleDescriptionRole:
        return entry.timestamp.toString(QStringLiteral("HH:mm:ss"));
    default:
        return {};
    }
}

void TacticTimelineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    painter->save();
    // Takes off the same paddings that sizeHint adds. A 70 pixel row with a 16 pixel time line
    // leaves 70 - 16 - 16 - 2 = 36 for the message.
    const QRect inner = option.rect.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    const QFont tf = timeFont(option.font);
    const int timeHeight = QFontMetrics(tf).height();
    painter->setFont(tf);
    painter->setPen(Palette::tacticLogTime);
    painter->drawText(QRect(inner.left(), inner.top(), inner.width(), timeHeight),
                      Qt::AlignLeft | Qt::AlignTop,
                      index.data(NewestFirstTimelineModel::TimeRole).toString());
    painter->setFont(messageFont(option.font));
    painter->setPen(Palette::tacticText);
    painter->drawText(QRect(inner.left(), inner.top() + timeHeight + kGap, inner.width(),
                            inner.height() - timeHeight - kGap),
                      Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                      index.data(Qt::DisplayRole).toString());
    // The last row gets no line below it.
    if (index.row() + 1 < index.model()->rowCount()) {
        painter->setPen(Palette::tacticLogDivider);
        painter->drawLine(option.rect.left(), option.rect.bottom(), option.rect.right(),
                          option.rect.bottom());
    }
    painter->restore();
}

QSize TacticTimelineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QWidget* view = option.widget;
    const auto* list = qobject_cast<const QAbstractScrollArea*>(view);
    // Wrapping depends on the width of the visible area, so the viewport is measured; the option's
    // rectangle serves when there is no scroll area.
    const int viewWidth = list ? list->viewport()->width() : option.rect.width();
    const int width = qMax(80, viewWidth - 2 * kPadX);
    // The cached heights hold for one wrapping width. A viewport of 400 pixels gives 392; any
    // other result empties the cache.
    if (width != m_measuredWidth) {
        m_heights.clear();
        m_measuredWidth = width;
    }
    const QString message = index.data(Qt::DisplayRole).toString();
    auto height = m_heights.constFind(message);
    if (height == m_heights.cend()) {
        const QFontMetrics mfm(messageFont(option.font));
        height = m_heights.insert(
            message, mfm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, message).height());
    }
    return {width, kPadY * 2 + QFontMetrics(timeFont(option.font)).height() + kGap + *height};
}

TacticTimelinePanel::TacticTimelinePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tacticTimeline"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 8);
    column->setSpacing(4);

    m_heading = new ElidedLabel(QString(), this);
    m_heading->setObjectName(QStringLiteral("panelHeading"));
    column->addWidget(m_heading);
    m_address = new ElidedLabel(QString(), this);
    m_address->setObjectName(QStringLiteral("mutedText"));
    column->addWidget(m_address);

    auto* rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("divider"));
    rule->setFixedHeight(1);
    column->addSpacing(6);
    column->addWidget(rule);

    m_body = new QStackedWidget(this);
    m_empty = new QLabel(kNoEntries, m_body);
    m_empty->setObjectName(QStringLiteral("mutedText"));
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_empty->setContentsMargins(0, 16, 0, 0);
    // Added first and therefore page 0; the list becomes page 1, as setIncident expects.
    m_body->addWidget(m_empty);

    m_model = new NewestFirstTimelineModel(this);
    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("tacticLog"));
    m_list->setAccessibleName(QStringLiteral("Einsatztagebuch"));
    m_list->setModel(m_model);
    // setItemDelegate does not take ownership, so the list is made the delegate's parent.
    m_list->setItemDelegate(new TacticTimelineDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lays the rows out again when the list is resized, as another width wraps the messages
    // differently.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWordWrap(true);
    m_list->setUniformItemSizes(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_body->addWidget(m_list);
    column->addWidget(m_body, 1);
}

void TacticTimelinePanel::setIncident(const Incident& incident) {
    const QString heading = headingText(incident);
    if (heading != m_heading->fullText())
        m_heading->setFullText(heading);
    if (incident.address != m_address->fullText())
        m_address->setFullText(incident.address);
    if (incident.id != m_incidentId) {
        // Another incident's log starts at its newest entry.
        m_incidentId = incident.id;
        // Emptied first so that the new log is not compared with the previous incident's entries.
        m_model->setEntries({});
        m_list->verticalScrollBar()->setValue(0);
    }
    m_model->setEntries(incident.timeline);
    m_body->setCurrentIndex(incident.timeline.isEmpty() ? 0 : 1);
}

} // namespace talvorn
