// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/settings_view.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/ipc/window_config.h"
#include "core/ipc/window_protocol.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "ui/exercise_day/exercise_day_card.h"
#include "ui/settings/about_card.h"
#include "ui/settings/alarm_loop_card.h"
#include "ui/settings/alarm_settings_card.h"
#include "ui/settings/appearance_card.h"
#include "ui/settings/backup_card.h"
#include "ui/settings/hall_display_card.h"
#include "ui/settings/location_card.h"
#include "ui/settings/master_data_card.h"
#include "ui/settings/pronunciation_card.h"
#include "ui/settings/radio_channel_card.h"
#include "ui/settings/settings_card.h"
#include "ui/settings/settings_card_column.h"
#include "ui/settings/settings_writer.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/screen_title_bar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace talvorn {

// Shows a busy page until the stored card order has been read, then switches to a scrollable
// column of cards. The first showEvent schedules loadOrder, which refreshes the store, reads the
// order, creates the cards and calls showOrder. m_order decides what appears where, while m_cards
// serves as the pool from which cards are looked up by id. A drop in the column and a card's own
// move request both end in moveCard, which changes m_order, lays the column out again and saves
// the new order.
SettingsView::SettingsView(WindowContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("settingsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(
        new ScreenTitleBar(WindowConfig::getTitleForType(QString(WindowType::kSettings)), this));

    m_pages = new QStackedWidget(this);
    auto* loading = new QWidget(m_pages);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new BusyIndicator(loading), 0, Qt::AlignCenter);
    m_pages->addWidget(loading);

    m_scroll = new QScrollArea(m_pages);
    m_scroll->setObjectName(QStringLiteral("settingsCards"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_column = new SettingsCardColumn;
    m_scroll->setWidget(m_column);
    // The window's page colour shows through between the cards.
    m_scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget switches autoFillBackground on for the widget it takes over, so this
    // call has to come after it.
    m_column->setAutoFillBackground(false);
    m_pages->addWidget(m_scroll);
    layout->addWidget(m_pages, 1);

    connect(m_column, &SettingsCardColumn::dropped, this, &SettingsView::moveCard);
}

QWidget* SettingsView::createWindowHome(WindowContext& context, QWidget* parent) {
    auto* stack = new PageStack(parent);
    stack->addWidget(new SettingsView(context, stack));
    return stack;
}

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window can be hidden and shown again; without this flag each showing would load again and
    // add a second set of cards.
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    // After the first frame: the window shows its progress indicator at once.
    QTimer::singleShot(0, this, [this] { startDetached(loadOrder()); });
}

QCoro::Task<> SettingsView::loadOrder() {
    // The view can be destroyed while the store is refreshing. After the co_await no member may be
    // touched until this pointer has been checked.
    QPointer<SettingsView> self(this);
    // A sub-window's settings may be older than the master's.
    co_await m_context.store().rehydrateState();
    if (!self)
        co_return;
    m_order = SettingsCatalogue::cardOrder(m_context.store().getSettings());
    // An id for which createCard has no card is skipped here but keeps its place in m_order, so it
    // is saved again with the next move.
    for (const QString& id : m_order)
        if (SettingsCard* created = createCard(id))
            m_cards.append(created);
    showOrder();
    m_loading = false;
    m_pages->setCurrentWidget(m_scroll);
    // Emitted last, so that a listener already finds isLoading() false and the cards on the
    // current page.
    Q_EMIT loaded();
}

// Picks the card class by exact id and returns nullptr for an id it does not know. A new card type
// needs a branch here before it can appear.
SettingsCard* SettingsView::createCard(const QString& id) {
    SettingsCard* created = nullptr;
    if (id == QLatin1String("about"))
        created = new AboutCard(m_context, m_column);
    else if (id == QLatin1String("location"))
        created = new LocationCard(m_context, m_column);
    else if (id == QLatin1String("master_data"))
        created = new MasterDataCard(m_context, m_column);
    else if (id == QLatin1String("radio"))
        created = new RadioChannelCard(m_context, m_column);
    else if (id == QLatin1String("loops"))
        created = new AlarmLoopCard(m_context, m_column);
    else if (id == QLatin1String("alarm"))
        created = new AlarmSettingsCard(m_context, m_column);
    else if (id == QLatin1String("appearance"))
        created = new AppearanceCard(m_context, m_column);
    else if (id == QLatin1String("hall_display"))
        created = new HallDisplayCard(m_context, m_column);
    else if (id == QLatin1String("pronunciation"))
        created = new PronunciationCard(m_context, m_column);
    else if (id == QLatin1String("backup"))
        created = new BackupCard(m_context, m_column);
    else if (id == QLatin1String("exercise_day"))
        created = new ExerciseDayCard(m_context, m_column);
    if (created) {
        const QString cardId = id;
        // A card asks for a relative move, and its position is looked up when the request arrives
        // because earlier moves may have changed it. A card at 3 with delta -1 goes to 2, with
        // delta 1 to 4.
        connect(created, &SettingsCard::moveRequested, this, [this, cardId](int delta) {
            moveCard(cardId, static_cast<int>(m_order.indexOf(cardId)) + delta);
        });
    }
    return created;
}

// Returns nullptr for an id without a card, which is the case for every id before loadOrder has
// created them.
SettingsCard* SettingsView::card(const QString& id) const {
    for (SettingsCard* c : m_cards)
        if (c->id() == id)
            return c;
    return nullptr;
}

void SettingsView::showOrder() {
    QList<SettingsCard*> ordered;
    for (const QString& id : m_order)
        if (SettingsCard* c = card(id))
            ordered.append(c);
    m_column->setCards(ordered);
    // The first card has nothing above it and the last nothing below. Three cards get (false,
    // true), (true, true) and (true, false); a single card gets (false, false).
    for (int i = 0; i < ordered.size(); ++i)
        ordered[i]->head()->setMovable(i > 0, i + 1 < ordered.size());
}

void SettingsView::moveCard(const QString& id, int index) {
    const qsizetype from = m_order.indexOf(id);
    // Also stops a step past either end, such as delta -1 on the first card, and a drop that
    // changes nothing, so neither causes a save.
    if (from < 0 || index < 0 || index >= m_order.size() || index == from)
        return;
    // The index counts the list without the card, so removal comes first: moving a to 2 in a, b,
    // c, d leaves b, c, d and then gives b, c, a, d.
    m_order.removeAt(from);
    m_order.insert(index, id);
    showOrder();
    if (SettingsCard* moved = card(id))
        m_scroll->ensureWidgetVisible(moved->head());

    // The order is stored as the text of a compact JSON array, such as ["alarm","radio"], not as a
    // JSON array value.
    const QByteArray text = QJsonDocument(QJsonArray::fromStringList(m_order)).toJson(QJsonDocument::Compact);
    SettingsWriter::save(m_context.store(), SettingsCatalogue::kSettingsCardOrder, QString::fromUtf8(text));
}

} // namespace talvorn
