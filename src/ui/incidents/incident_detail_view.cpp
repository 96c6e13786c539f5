#include "ui/incidents/incident_detail_view.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/state/incident_provider.h"
#include "ui/theme/app_themes.h"
#include "ui/widgets/check_list_dialog.h"
#include "ui/widgets/check_row.h"
#include "ui/widgets/chip.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/screen_title_bar.h"
#include "ui/widgets/selector_field.h"
#include "ui/widgets/text_field.h"
#include "ui/widgets/theme_text.h"
#include "ui/workspace/operation_workspace_view.h"

#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace talvorn {

namespace {
const char* const kErrorTitle = "Fehler";
const char* const kMissing = "Einsatz nicht mehr verfügbar.";
const char* const kBackToDashboard = "Zurück zum Dashboard";
const char* const kEditTitle = "Bearbeiten: %1";
const char* const kDeleteTip = "Einsatz pflegen / löschen";
const char* const kDeleteDisabledTip = "Aktive Einsätze können nicht gelöscht werden";
const char* const kEdit = "Bearbeiten";
const char* const kCancel = "Abbrechen";
const char* const kSave = "Speichern";
const char* const kTakeOver = "Einsatz übernehmen";
const char* const kRecordCard = "Einsatzstammkarte - %1";
const char* const kUnitsCard = "Zugeordnete Einheiten (%1)";
const char* const kNoUnitsBound = "Keine Einheiten zugeordnet.";
const char* const kTimelineCard = "Chronik (Einsatztagebuch)";
const char* const kNoTimeline = "Keine Logeinträge vorhanden.";
const char* const kTimestampFormat = "dd.MM.yyyy HH:mm:ss";
const char* const kStatusRow = "Status:";
const char* const kAddressRow = "Adresse:";
const char* const kReporterRow = "Melder:";
const char* const kRemarksRow = "Bemerkungen:";
const char* const kChannelRow = "Funkkanal:";
const char* const kKeywordRow = "Stichwort:";
const char* const kPriorityRow = "Priorität:";
const char* const kUnitsRow = "Fahrzeuge:";
const char* const kNoChannelShown = "Keiner";
const char* const kUnknownChannel = "Unbekannt";
const char* const kStatusActive = "AKTIV";
const char* const kStatusDispatched = "IN VORBEREITUNG";
const char* const kStatusClosed = "BEENDET";
const char* const kRequired = "Pflichtfeld";
const char* const kNoChannel = "Kein Kanal";
const char* const kChannelPlaceholder = "Kanal auswählen...";
const char* const kNoUnitsChosen = "Keine Fahrzeuge zugewiesen";
const char* const kUnitCount = "%1 Fahrzeug(e) ausgewählt";
const char* const kUnitDialogTitle = "Zugeordnete Einsatzkräfte bearbeiten";
const char* const kUnitRowSubtitle = "%1 | Status %2";
const char* const kNoUnitsOffered = "Keine Einsatzkräfte verfügbar.";
const char* const kDone = "Fertig";
const char* const kUnitMissing = "Fahrzeug mit ID %1 für Aktualisierung nicht gefunden.";
const char* const kDeleteDialogTitle = "Einsatz endgültig löschen?";
const char* const kDeleteDialogText = "Diese Aktion kann nicht rückgängig gemacht werden. Alle zugehörigen "
                                      "Daten, inklusive der Chronik, werden "
                                      "unwiderruflich gelöscht und zugewiesene Einheiten freigegeben.";
const char* const kDeleteConfirm = "Löschen";

const QColor kRed(0xFFF44336);
const QColor kDeleteRed(0xFFE74C3C);
const QColor kBlue(0xFF2196F3);
const QColor kDarkOnOrange(0xFF212121);
const int kLabelColumn = 120;

QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}

bool isFreeOrOf(const std::optional<QString>& assignment, const QString& incidentId) {
    return !assignment || assignment->isEmpty() || *assignment == incidentId;
}

bool boundTo(const Unit& u, const QString& incidentId) {
    return u.assignedIncidentId && *u.assignedIncidentId == incidentId;
}

// Rows hold no controls, so they can go at once and never show beside their successors.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QLabel* italicText(const QString& text) {
    auto* label = new QLabel(text);
    QFont f = label->font();
    f.setItalic(true);
    label->setFont(f);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel* iconLabel(const QString& name, const QColor& color, int size) {
    auto* icon = new QLabel(name);
    icon->setFont(MaterialIcon::font(size));
    icon->setFixedSize(size + 4, size + 4);
    icon->setAlignment(Qt::AlignCenter);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setAccessibleName(QString());
    if (color.isValid())
        icon->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    else
        icon->setForegroundRole(QPalette::PlaceholderText);
    return icon;
}

// A card on the page ground: rounded, in the theme's card colour.
class DetailCard : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.fillPath(path, AppThemes::of(this).card);
    }
};
} // namespace

IncidentDetailView::IncidentDetailView(WindowContext& context, const QString& incidentId, QWidget* parent)
    : QWidget(parent), m_context(context), m_store(&context.store()), m_incidentId(incidentId) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_bar = new ScreenTitleBar(QString(), this);
    m_deleteButton = new IconButton(QStringLiteral("delete"), S(kDeleteTip), m_bar);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_editButton = new IconButton(QStringLiteral("edit"), S(kEdit), m_bar);
    m_editButton->setObjectName(QStringLiteral("editButton"));
    m_cancelButton = new IconButton(QStringLiteral("close"), S(kCancel), m_bar);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_saveButton = new IconButton(QStringLiteral("save"), S(kSave), m_bar);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    for (IconButton* b : {m_deleteButton, m_editButton, m_cancelButton, m_saveButton})
        m_bar->addTrailing(b);
    root->addWidget(m_bar);

    m_body = new QStackedWidget(this);
    root->addWidget(m_body, 1);

    auto* scroll = new QScrollArea(m_body);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // Room at the bottom so that the floating button covers no row.
    column->setContentsMargins(16, 16, 16, 96);
    column->setSpacing(16);
    scroll->setWidget(page);
    scroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    m_body->addWidget(scroll);

    // Only one of the two shows, and the card takes its height, not the taller one's.
    m_recordBody = new QWidget;
    auto* record = new QVBoxLayout(m_recordBody);
    record->setContentsMargins(0, 0, 0, 0);
    m_readOnly = new QWidget(m_recordBody);
    m_readOnlyLayout = new QVBoxLayout(m_readOnly);
    m_readOnlyLayout->setContentsMargins(0, 0, 0, 0);
    m_readOnlyLayout->setSpacing(10);
    record->addWidget(m_readOnly);
    m_editable = buildEditableDetails();
    m_editable->setParent(m_recordBody);
    m_editable->hide();
    record->addWidget(m_editable);
    column->addWidget(buildDetailCard(QString(), m_recordBody, &m_recordTitle));

    m_unitsRows = new QWidget;
    auto* unitsLayout = new QVBoxLayout(m_unitsRows);
    unitsLayout->setContentsMargins(0, 0, 0, 0);
    unitsLayout->setSpacing(6);
    m_unitsCard = buildDetailCard(QString(), m_unitsRows, &m_unitsTitle);
    m_unitsCard->setObjectName(QStringLiteral("unitsCard"));
    column->addWidget(m_unitsCard);

    m_timelineRows = new QWidget;
    auto* timelineLayout = new QVBoxLayout(m_timelineRows);
    timelineLayout->setContentsMargins(0, 0, 0, 0);
    timelineLayout->setSpacing(2);
    m_timelineCard = buildDetailCard(S(kTimelineCard), m_timelineRows, &m_timelineTitle);
    m_timelineCard->setObjectName(QStringLiteral("timelineCard"));
    column->addWidget(m_timelineCard);
    column->addStretch(1);

    m_missing = new QWidget(m_body);
    auto* missing = new QVBoxLayout(m_missing);
    missing->addStretch(1);
    auto* missingText = new QLabel(S(kMissing), m_missing);
    missingText->setObjectName(QStringLiteral("missingText"));
    missingText->setAlignment(Qt::AlignCenter);
    missing->addWidget(missingText);
    auto* back = new QPushButton(S(kBackToDashboard), m_missing);
    back->setObjectName(QStringLiteral("backToDashboard"));
    auto* backRow = new QHBoxLayout;
    backRow->addStretch(1);
    backRow->addWidget(back);
    backRow->addStretch(1);
    missing->addSpacing(16);
    missing->addLayout(backRow);
    missing->addStretch(1);
    m_body->addWidget(m_missing);

    m_takeOver = new FloatingActionButton(QStringLiteral("play_arrow"), QString(), this, S(kTakeOver));
    m_takeOver->setLabel(S(kTakeOver));
    m_takeOver->setColor(kRed);

    connect(m_deleteButton, &QAbstractButton::clicked, this,
            &IncidentDetailView::showDeleteConfirmationDialog);
    connect(m_editButton, &QAbstractButton::clicked, this, &IncidentDetailView::startEditing);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &IncidentDetailView::cancelEditing);
    connect(m_saveButton, &QAbstractButton::clicked, this, [this] { startDetached(saveChanges()); });
    connect(m_takeOver, &QAbstractButton::clicked, this, [this] { startDetached(takeOver()); });
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (PageStack* stack = PageStack::of(this))
            stack->popPage(this);
    });
    connect(m_keyword, &TextField::textChanged, this, &IncidentDetailView::refreshTitle);
    connect(m_store.data(), &IncidentProvider::changed, this, &IncidentDetailView::rebuild);

    rebuild();
    ThemeText::apply(m_body);
}

IncidentDetailView::~IncidentDetailView() {
    // Leaving the page in edit mode discards the form; the window follows pushes again.
    setIsolation(false);
}

bool IncidentDetailView::isShowingMissing() const {
    return m_body->currentWidget() == m_missing;
}

void IncidentDetailView::setIsolation(bool on) {
    if (m_isolated == on || !m_store)
        return;
    m_isolated = on;
    m_store->setEditingStatus(on);
}

void IncidentDetailView::rebuild() {
    const std::optional<Incident> incident = m_store->findIncident(m_incidentId);
    if (!incident) {
        showMissing();
        return;
    }
    m_current = incident;
    if (!m_editing && m_formSource != incident)
        initializeFormState(*incident, m_store->units());

    m_body->setCurrentIndex(0);
    const QColor background = color(incident->priority);
    const QColor foreground =
        incident->priority == IncidentPriority::Medium ? kDarkOnOrange : QColor(Qt::white);
    applyBarColors(background, foreground);
    refreshTitle();

    const bool active = incident->status == IncidentStatus::Active;
    m_deleteButton->setEnabled(!active);
    m_deleteButton->setToolTip(S(active ? kDeleteDisabledTip : kDeleteTip));
    m_deleteButton->setVisible(!m_editing);
    m_editButton->setVisible(!m_editing);
    m_cancelButton->setVisible(m_editing);
    m_saveButton->setVisible(m_editing);
    m_takeOver->setVisible(incident->status == IncidentStatus::Dispatched);

    m_recordTitle->setText(S(kRecordCard).arg(incident->incidentNumber));
    m_readOnly->setVisible(!m_editing);
    m_editable->setVisible(m_editing);
    buildReadOnlyDetails(*incident);
    fillUnitsCard(*incident);
    fillTimelineCard(*incident);
    ThemeText::apply(m_body);
}

void IncidentDetailView::showMissing() {
    m_current.reset();
    if (m_editing) {
        m_editing = false;
        setIsolation(false);
    }
    m_bar->setTitle(S(kErrorTitle));
    const ThemeColors theme = AppThemes::of(this);
    applyBarColors(theme.appBar, theme.appBarText);
    for (QWidget* w : {static_cast<QWidget*>(m_deleteButton), static_cast<QWidget*>(m_editButton),
                       static_cast<QWidget*>(m_cancelButton), static_cast<QWidget*>(m_saveButton),
                       static_cast<QWidget*>(m_takeOver)})
        w->hide();
    m_body->setCurrentWidget(m_missing);
}

void IncidentDetailView::showEvent(QShowEvent* event) {
    // The stack adds its back button after construction; it takes the bar's colours here.
    applyBarColors(m_barBackground, m_barForeground);
    QWidget::showEvent(event);
}

void IncidentDetailView::applyBarColors(const QColor& background, const QColor& foreground) {
    m_barBackground = background;
    m_barForeground = foreground;
    m_bar->setColors(background, foreground);
    for (IconButton* b : m_bar->findChildren<IconButton*>())
        if (b != m_deleteButton)
            b->setIconColor(foreground);
    m_deleteButton->setIconColor(kRed);
}

void IncidentDetailView::refreshTitle() {
    if (!m_current)
        return;
    m_bar->setTitle(m_editing ? S(kEditTitle).arg(m_keyword->text()) : m_current->keyword);
}

void IncidentDetailView::initializeFormState(const Incident& incident, const QList<Unit>& units) {
    m_formSource = incident;
    m_keyword->setText(incident.keyword);
    m_address->setText(incident.address);
    m_reporter->setText(incident.reporter);
    m_remarks->setText(incident.remarks);
    m_priority->setCurrentIndex(m_priority->findData(static_cast<int>(incident.priority)));
    m_radioChannelId = incident.radioChannelId;

    m_selectedUnits.clear();
    for (const Unit& u : units)
        if (boundTo(u, incident.id))
            m_selectedUnits.append(u.id);
    refreshUnitSelectorText();
    // A refilled form starts without the messages of an earlier save.
    for (TextField* f : {m_keyword, m_address, m_reporter})
        if (f->hasError())
            f->validate();

    const QSignalBlocker block(m_channel);
    m_channel->clear();
    m_channel->addItem(S(kNoChannel), QString());
    int current = m_radioChannelId ? -1 : 0;
    for (const RadioChannel& c : m_store->radioChannels()) {
        if (!isFreeOrOf(c.assignedIncidentId, incident.id))
            continue;
        m_channel->addItem(c.name, c.id);
        if (m_radioChannelId && c.id == *m_radioChannelId)
            current = m_channel->count() - 1;
    }
    // A channel id that names no offered channel leaves the placeholder standing.
    m_channel->setCurrentIndex(current);
}

void IncidentDetailView::refreshUnitSelectorText() {
    m_unitSelector->setValueText(m_selectedUnits.isEmpty() ? S(kNoUnitsChosen)
                                                           : S(kUnitCount).arg(m_selectedUnits.size()));
}

std::optional<QString> IncidentDetailView::getChannelName(const std::optional<QString>& channelId) const {
    if (!channelId)
        return std::nullopt;
    for (const RadioChannel& c : m_store->radioChannels())
        if (c.id == *channelId)
            return c.name;
    return S(kUnknownChannel);
}

QWidget* IncidentDetailView::buildDetailCard(const QString& title, QWidget* rows, QLabel** titleLabel) {
    auto* card = new DetailCard;
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 16, 20, 18);
    layout->setSpacing(10);
    auto* heading = new QLabel(title, card);
    QFont f = heading->font();
    f.setPixelSize(20);
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);
    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    layout->addWidget(divider);
    rows->setParent(card);
    layout->addWidget(rows);
    *titleLabel = heading;
    return card;
}

namespace {
// A form row: the bold label in its fixed column, the layout for what follows.
QHBoxLayout* labelledRow(QWidget* row, const QString& label, QLabel** name) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    *name = new QLabel(label, row);
    QFont f = (*name)->font();
    f.setBold(true);
    (*name)->setFont(f);
    (*name)->setFixedWidth(kLabelColumn);
    return layout;
}
} // namespace

QWidget* IncidentDetailView::buildDetailRow(const QString& label, QWidget* value) {
    auto* row = new QWidget;
    QLabel* name = nullptr;
    QHBoxLayout* layout = labelledRow(row, label, &name);
    auto* text = qobject_cast<QLabel*>(value);
    const bool isText = text && !qobject_cast<Chip*>(value);
    // Beside wrapping text the label stays on the first line; beside a chip it is centred.
    name->setAlignment(Qt::AlignLeft | (isText ? Qt::AlignTop : Qt::AlignVCenter));
    layout->addWidget(name, 0, isText ? Qt::AlignTop : Qt::AlignVCenter);
    value->setParent(row);
    if (isText) {
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(value, 1);
    } else {
        layout->addWidget(value, 0, Qt::AlignLeft | Qt::AlignVCenter);
        layout->addStretch(1);
    }
    return row;
}

QWidget* IncidentDetailView::buildEditableRow(const QString& label, QWidget* input) {
    auto* row = new QWidget;
    QLabel* name = nullptr;
    QHBoxLayout* layout = labelledRow(row, label, &name);
    // Level with the first line of the input, not with its error line.
    name->setMinimumHeight(38);
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(name, 0, Qt::AlignTop);
    input->setParent(row);
    layout->addWidget(input, 1);
    if (auto* field = qobject_cast<TextField*>(input)) {
        name->setBuddy(field->input());
        field->input()->setAccessibleName(label);
    } else {
        name->setBuddy(input);
        input->setAccessibleName(label);
    }
    return row;
}

void IncidentDetailView::buildReadOnlyDetails(const Incident& incident) {
    clearLayout(m_readOnlyLayout);
    auto add = [this](const char* label, QWidget* value, const QString& text) {
        QWidget* row = buildDetailRow(S(label), value);
        row->setProperty("detailRow", S(label) + QLatin1Char(' ') + text);
        m_readOnlyLayout->addWidget(row);
    };

    QString statusText;
    QColor statusColor;
    switch (incident.status) {
    case IncidentStatus::Active:
        statusText = S(kStatusActive);
        statusColor = kRed;
        break;
    case IncidentStatus::Dispatched:
        statusText = S(kStatusDispatched);
        statusColor = kBlue;
        break;
    case IncidentStatus::Closed:
        statusText = S(kStatusClosed);
        statusColor = QColor(158, 158, 158, 150);
        break;
    }
    auto* status = new Chip(statusText);
    status->setObjectName(QStringLiteral("statusChip"));
    status->setColors(statusColor, Qt::white);
    add(kStatusRow, status, statusText);
    add(kAddressRow, new QLabel(incident.address), incident.address);
    add(kReporterRow, new QLabel(incident.reporter), incident.reporter);
    if (!incident.remarks.isEmpty())
        add(kRemarksRow, new QLabel(incident.remarks), incident.remarks);
    const QString channel = getChannelName(incident.radioChannelId).value_or(S(kNoChannelShown));
    add(kChannelRow, new QLabel(channel), channel);
}

QStringList IncidentDetailView::readOnlyRows() const {
    QStringList rows;
    for (int i = 0; i < m_readOnlyLayout->count(); ++i)
        if (QWidget* w = m_readOnlyLayout->itemAt(i)->widget())
            rows.append(w->property("detailRow").toString());
    return rows;
}

QWidget* IncidentDetailView::buildEditableDetails() {
    auto* host = new QWidget;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_keyword = new TextField(QString(), QString(), 1);
    m_address = new TextField(QString(), QString(), 1);
    m_reporter = new TextField(QString(), QString(), 1);
    for (TextField* f : {m_keyword, m_address, m_reporter})
        f->setValidator(TextField::required(S(kRequired)));
    m_remarks = new TextField(QString(), QString(), 3);

    m_priority = new DropDown;
    for (IncidentPriority p : kAllPriorities)
        m_priority->addItem(label(p), static_cast<int>(p));
    m_channel = new DropDown;
    m_channel->setPlaceholderText(S(kChannelPlaceholder));
    m_unitSelector = new SelectorField(QString());

    layout->addWidget(buildEditableRow(S(kKeywordRow), m_keyword));
    layout->addWidget(buildEditableRow(S(kAddressRow), m_address));
    layout->addWidget(buildEditableRow(S(kReporterRow), m_reporter));
    layout->addWidget(buildEditableRow(S(kRemarksRow), m_remarks));
    layout->addWidget(buildEditableRow(S(kPriorityRow), m_priority));
    layout->addWidget(buildEditableRow(S(kChannelRow), m_channel));
    layout->addWidget(buildEditableRow(S(kUnitsRow), m_unitSelector));

    connect(m_channel, &QComboBox::activated, this, [this](int index) {
        const QString id = m_channel->itemData(index).toString();
        m_radioChannelId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });
    connect(m_unitSelector, &QAbstractButton::clicked, this, &IncidentDetailView::showUnitSelectionDialog);
    return host;
}

void IncidentDetailView::fillUnitsCard(const Incident& incident) {
    clearLayout(m_unitsRows->layout());
    QList<Unit> bound;
    for (const Unit& u : m_store->units())
        if (boundTo(u, incident.id))
            bound.append(u);
    m_unitsTitle->setText(S(kUnitsCard).arg(bound.size()));
    QLayout* layout = m_unitsRows->layout();
    if (bound.isEmpty()) {
        layout->addWidget(italicText(S(kNoUnitsBound)));
        return;
    }
    for (const Unit& u : bound) {
        auto* row = new QWidget(m_unitsRows);
        row->setObjectName(u.id);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        h->setSpacing(12);
        h->addWidget(iconLabel(QStringLiteral("directions_car"), color(u.currentStatus), 24));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* callsign = new QLabel(u.callsign, row);
        QFont bold = callsign->font();
        bold.setBold(true);
        callsign->setFont(bold);
        auto* type = new QLabel(u.vehicleType, row);
        type->setForegroundRole(QPalette::PlaceholderText);
        texts->addWidget(callsign);
        texts->addWidget(type);
        h->addLayout(texts, 1);
        auto* chip = new Chip(label(u.currentStatus), row);
        chip->setObjectName(QStringLiteral("unitStatusChip"));
        chip->setColors(color(u.currentStatus), Qt::white);
        h->addWidget(chip);
        layout->addWidget(row);
    }
}

void IncidentDetailView::fillTimelineCard(const Incident& incident) {
    clearLayout(m_timelineRows->layout());
    QLayout* layout = m_timelineRows->layout();
    if (incident.timeline.isEmpty()) {
        layout->addWidget(italicText(S(kNoTimeline)));
        return;
    }
    for (const TimelineEntry& entry : incident.timeline) {
        auto* row = new QWidget(m_timelineRows);
        row->setObjectName(QStringLiteral("timelineEntry"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 2, 0, 2);
        h->setSpacing(10);
        h->addWidget(iconLabel(QStringLiteral("history"), QColor(), 18), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* message = new QLabel(entry.message, row);
        message->setWordWrap(true);
        auto* time = new QLabel(entry.timestamp.toLocalTime().toString(S(kTimestampFormat)), row);
        QFont small = time->font();
        small.setPixelSize(12);
        time->setFont(small);
        time->setForegroundRole(QPalette::PlaceholderText);
        texts->addWidget(message);
        texts->addWidget(time);
        h->addLayout(texts, 1);
        layout->addWidget(row);
    }
}

void IncidentDetailView::startEditing() {
    if (m_editing || !m_current)
        return;
    setIsolation(true);
    initializeFormState(*m_current, m_store->units());
    m_editing = true;
    rebuild();
    m_keyword->input()->setFocus();
}

void IncidentDetailView::cancelEditing() {
    if (!m_editing || m_busy)
        return;
    setIsolation(false);
    m_editing = false;
    if (m_current)
        initializeFormState(*m_current, m_store->units());
    rebuild();
}

void IncidentDetailView::restoreIsolation() {
    if (m_editing)
        setIsolation(true);
}

void IncidentDetailView::showUnitSelectionDialog() {
    QList<CheckListDialog::Item> items;
    for (const Unit& u : m_store->units())
        if (isFreeOrOf(u.assignedIncidentId, m_incidentId))
            items.append({u.id, u.callsign, S(kUnitRowSubtitle).arg(u.vehicleType, name(u.currentStatus))});
    auto* dialog = new CheckListDialog(this, S(kUnitDialogTitle), items, m_selectedUnits, S(kNoUnitsOffered),
                                       S(kDone), 400);
    for (CheckRow* row : dialog->rows()) {
        QFont f = row->font();
        f.setBold(true);
        row->setFont(f);
    }
    connect(dialog, &CheckListDialog::toggled, this, [this, dialog] {
        m_selectedUnits = dialog->selectedIds();
        refreshUnitSelectorText();
    });
    dialog->open();
}

QCoro::Task<> IncidentDetailView::saveChanges() {
    // Every field shows its message, not only the first failing one.
    const bool keywordOk = m_keyword->validate();
    const bool addressOk = m_address->validate();
    const bool reporterOk = m_reporter->validate();
    if (!keywordOk || !addressOk || !reporterOk || !m_editing || m_busy)
        co_return;

    m_busy = true;
    QPointer<IncidentDetailView> self(this);
    IncidentProvider* store = m_store;
    // Off before saving, so that the push the save causes reaches this window.
    setIsolation(false);
    // The form was filled from a frozen mirror. The record is taken fresh so that
    // a take-over or a deletion made meanwhile elsewhere is not undone by the save.
    co_await store->rehydrateState();
    if (!self)
        co_return;
    const std::optional<Incident> current = store->findIncident(m_incidentId);
    if (!current) {
        m_busy = false;
        m_editing = false;
        rebuild();
        co_return;
    }

    QList<Unit> assigned;
    for (const QString& id : m_selectedUnits) {
        const std::optional<Unit> unit = store->findUnit(id);
        if (!unit) {
            qDebug().noquote() << S(kUnitMissing).arg(id);
            continue;
        }
        Unit::Changes bind;
        bind.assignedIncidentId = m_incidentId;
        assigned.append(unit->copyWith(bind));
    }
    Incident::Changes changes;
    changes.keyword = m_keyword->text().trimmed();
    changes.address = m_address->text().trimmed();
    changes.reporter = m_reporter->text().trimmed();
    changes.remarks = m_remarks->text().trimmed();
    changes.priority = static_cast<IncidentPriority>(m_priority->currentData().toInt());
    changes.radioChannelId = m_radioChannelId;
    changes.clearRadioChannel = !m_radioChannelId.has_value();
    changes.assignedUnits = assigned;
    const Incident edited = current->copyWith(changes);

    try {
        co_await store->saveIncident(edited);
    } catch (...) {
        // The form stays open with everything typed.
        if (self) {
            self->m_busy = false;
            self->restoreIsolation();
        }
        throw;
    }
    if (!self)
        co_return;
    m_busy = false;
    m_editing = false;
    rebuild();
}

void IncidentDetailView::showDeleteConfirmationDialog() {
    if (m_current && m_current->status != IncidentStatus::Active)
        startDetached(deleteIncident());
}

QCoro::Task<> IncidentDetailView::deleteIncident() {
    QPointer<IncidentDetailView> self(this);
    const QString id = m_incidentId;
    ConfirmDialog::Options o;
    o.title = S(kDeleteDialogTitle);
    o.message = S(kDeleteDialogText);
    o.cancelText = S(kCancel);
    o.confirmText = S(kDeleteConfirm);
    o.confirmColor = kDeleteRed;
    o.confirmStyle = OverlayDialog::ActionStyle::Text;
    if (!co_await ConfirmDialog::ask(this, o) || !self)
        co_return;
    IncidentProvider* store = m_store;
    co_await store->deleteIncident(id);
    if (!self)
        co_return;
    if (PageStack* stack = PageStack::of(self))
        stack->popPage(self);
}

QCoro::Task<> IncidentDetailView::takeOver() {
    if (m_busy || !m_current)
        co_return;
    const Incident incident = *m_current;
    QPointer<IncidentDetailView> self(this);
    IncidentProvider* store = m_store;
    m_busy = true;
    // The page goes with the take-over: the push that the activation causes must reach this window.
    setIsolation(false);
    store->selectIncidentForPreparation(incident);
    try {
        co_await store->activateIncident(incident.id);
    } catch (...) {
        if (self) {
            self->m_busy = false;
            self->restoreIsolation();
        }
        throw;
    }
    if (!self)
        co_return;
    m_busy = false;
    if (PageStack* stack = PageStack::of(self))
        stack->replace(self, OperationWorkspaceView::createPage(m_context, stack));
}

} // namespace talvorn
