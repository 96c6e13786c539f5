#include "ui/workspace/timeline_panel.h"

#include "ui/theme/app_themes.h"
#include "ui/widgets/icon_button.h"
#include "ui/workspace/workspace_rules.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace talvorn {

namespace {
constexpr int kPadX = 16;
constexpr int kPadY = 6;
constexpr int kGap = 2;

QFont titleFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(14);
    return f;
}
QFont stampFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(12);
    return f;
}

bool sameEntry(const TimelineEntry& a, const TimelineEntry& b) {
    return a.id == b.id && a.message == b.message && a.timestamp == b.timestamp;
}
} // namespace

void TimelineModel::setEntries(const QList<TimelineEntry>& entries) {
    const qsizetype old = m_entries.size();
    bool extends = entries.size() >= old;
    for (qsizetype i = 0; extends && i < old; ++i)
        extends = sameEntry(entries[i], m_entries[i]);
    if (extends) {
        if (entries.size() == old)
            return;
        beginInsertRows({}, static_cast<int>(old), static_cast<int>(entries.size() - 1));
        for (qsizetype i = old; i < entries.size(); ++i) {
            m_entries.append(entries[i]);
            m_stamps.append(WorkspaceRules::timelineStamp(entries[i].timestamp));
        }
        endInsertRows();
        return;
    }
    beginResetModel();
    m_entries = entries;
    m_stamps.clear();
    for (const TimelineEntry& e : entries)
        m_stamps.append(WorkspaceRules::timelineStamp(e.timestamp));
    endResetModel();
}

int TimelineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant TimelineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m_entries[index.row()].message;
    case StampRole:
    case Qt::AccessibleDescriptionRole:
        return m_stamps[index.row()];
    default:
        return {};
    }
}

void TimelineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const ThemeColors c = AppThemes::of(option.widget);
    painter->save();
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, c.dark ? QColor(255, 255, 255, 14) : QColor(0, 0, 0, 10));
    const QRect inner = option.rect.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    const QFont tf = titleFont(option.font);
    const QFont sf = stampFont(option.font);
    const QFontMetrics tfm(tf);
    const QString message = index.data(Qt::DisplayRole).toString();
    const QRect messageRect =
        tfm.boundingRect(QRect(inner.left(), inner.top(), inner.width(), 10000), Qt::TextWordWrap, message);
    painter->setFont(tf);
    painter->setPen(c.text);
    painter->drawText(QRect(inner.left(), inner.top(), inner.width(), messageRect.height()),
                      Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, message);
    painter->setFont(sf);
    painter->setPen(c.mutedText);
    painter->drawText(QRect(inner.left(), inner.top() + messageRect.height() + kGap, inner.width(),
                            QFontMetrics(sf).height()),
                      Qt::AlignLeft | Qt::AlignTop, index.data(TimelineModel::StampRole).toString());
    painter->restore();
}

QSize TimelineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int width =
        qMax(80, (option.widget ? option.widget->width() : option.rect.width()) - 2 * kPadX - 24);
    const QFontMetrics tfm(titleFont(option.font));
    const int messageHeight =
        tfm.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, index.data(Qt::DisplayRole).toString())
            .height();
    return {width, kPadY * 2 + messageHeight + kGap + QFontMetrics(stampFont(option.font)).height()};
}

TimelinePanel::TimelinePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("timelinePanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_model = new TimelineModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("timeline"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new TimelineDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWordWrap(true);
    m_list->setUniformItemSizes(false);
    m_list->setMouseTracking(true);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    column->addWidget(m_list, 1);

    auto* inputRow = new QWidget(this);
    inputRow->setObjectName(QStringLiteral("logInputRow"));
    auto* row = new QHBoxLayout(inputRow);
    row->setContentsMargins(12, 8, 8, 10);
    row->setSpacing(6);
    m_input = new QLineEdit(inputRow);
    m_input->setObjectName(QStringLiteral("logInput"));
    m_input->setPlaceholderText(QStringLiteral("Lagemeldung..."));
    m_input->setAccessibleName(QStringLiteral("Lagemeldung"));
    m_input->setMinimumHeight(40);
    m_send = new IconButton(QStringLiteral("send"), QStringLiteral("Senden"), inputRow);
    m_send->setObjectName(QStringLiteral("sendLog"));
    row->addWidget(m_input, 1);
    row->addWidget(m_send);
    column->addWidget(inputRow);

    connect(m_input, &QLineEdit::returnPressed, this, [this] { Q_EMIT submitted(m_input->text()); });
    connect(m_send, &QAbstractButton::clicked, this, [this] { Q_EMIT submitted(m_input->text()); });

    m_scroll = new QPropertyAnimation(m_list->verticalScrollBar(), "value", this);
    m_scroll->setDuration(kScrollMs);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
}

void TimelinePanel::setEntries(const QList<TimelineEntry>& entries) {
    m_model->setEntries(entries);
}

void TimelinePanel::scrollToBottom() {
    // Rows added in this turn are laid out by the next one.
    QTimer::singleShot(0, this, [this] {
        QScrollBar* bar = m_list->verticalScrollBar();
        m_list->doItemsLayout();
        m_scroll->stop();
        m_scroll->setStartValue(bar->value());
        m_scroll->setEndValue(bar->maximum());
        m_scroll->start();
    });
}

} // namespace talvorn
