// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/incidents/incident_overview_row.h"

#include "core/text/utf8_text.h"
#include "ui/incidents/overview_title_button.h"
#include "ui/theme/palette.h"
#include "ui/widgets/chip.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/material_icon.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Builds and paints the card that shows one incident on the launch desk. The constructor creates
// each button and the chip once and wires the clicks to the card's signals; bind() then copies one
// row into the labels, shows the action that fits its status and asks for a repaint. The getters
// and paintEvent() work from the status and priority that bind() stored, so they hold whatever was
// bound last. The card carries out no action itself, and its signals bring no id: the receiver
// reads incidentId() when one arrives.
const char* const kAdjust = "%1 Fzg. anpassen";
const char* const kStart = "EINSATZ STARTEN";
const char* const kAudition = "Durchsage anhören";
const char* const kOpen = "EINSATZ LÄUFT (ÖFFNEN)";
const char* const kArchived = "Abgearbeitet / Archiviert";

constexpr int kMargin = 6; // room for the shadow
constexpr qreal kRadius = 10;

// The shared look of the three action buttons. The hover colour is derived from the background, 12
// percent brighter through lighter(112), so a new button needs just its one colour.
QPushButton* filledButton(const QString& text, const QString& icon, const QColor& background,
                          QWidget* parent) {
    auto* b = new QPushButton(MaterialIcon::icon(icon, Qt::white, 20), text, parent);
    b->setIconSize(QSize(20, 20));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; border: none;"
                       " border-radius: 6px; padding: 10px 18px; }"
                       "QPushButton:hover { background: %2; }"
                       "QPushButton:focus { border: 2px solid white; }")
            .arg(background.name(), background.lighter(112).name()));
    return b;
}
} // namespace

IncidentOverviewRow::IncidentOverviewRow(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* root = new QVBoxLayout(this);
    // The shadow margin comes on top of the inner padding because the card is painted kMargin
    // inside the widget: 6 + 12 = 18 pixels on the left, of which 12 lie within the frame.
    root->setContentsMargins(kMargin + 12, kMargin + 8, kMargin + 12, kMargin + 10);
    root->setSpacing(8);

    m_titleArea = new OverviewTitleButton(this);
    m_titleArea->setObjectName(QStringLiteral("titleArea"));
    // The title area and the open button raise the same signal. bind() makes the title pressable
    // for an active incident, the same state in which the open button shows.
    connect(m_titleArea, &QAbstractButton::clicked, this, &IncidentOverviewRow::reopenRequested);

    auto* head = new QHBoxLayout(m_titleArea);
    head->setContentsMargins(6, 4, 6, 4);
    head->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new ElidedLabel(QString(), m_titleArea);
    m_title->setObjectName(QStringLiteral("title"));
    QFont tf = m_title->font();
    tf.setPixelSize(17);
    tf.setBold(true);
    m_title->setFont(tf);
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    m_subtitle = new ElidedLabel(QString(), m_titleArea);
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    QFont sf = m_subtitle->font();
    sf.setPixelSize(14);
    m_subtitle->setFont(sf);
    m_subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::overviewSubtitle.name()));
    // The labels lie on top of the title button. Without this attribute a press on the text would
    // go to the label first instead of to the button beneath.
    for (QWidget* label : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_subtitle)})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    head->addLayout(texts, 1);

    // Sits inside the title area but is left out of the loop above, so it takes its own clicks.
    // The text stays empty until bind() puts in the number of units.
    m_adjust = new QPushButton(MaterialIcon::icon(QStringLiteral("directions_car"), Qt::white, 18), QString(),
                               m_titleArea);
    m_adjust->setObjectName(QStringLiteral("adjustUnits"));
    m_adjust->setIconSize(QSize(18, 18));
    m_adjust->setCursor(Qt::PointingHandCursor);
    m_adjust->setFocusPolicy(Qt::StrongFocus);
    m_adjust->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: white; border: 1px solid #9e9e9e;"
                       " border-radius: 6px; padding: 6px 12px; }"
                       "QPushButton:hover { background: #3a3a3a; }"
                       "QPushButton:focus { border: 2px solid white; }"));
    connect(m_adjust, &QPushButton::clicked, this, &IncidentOverviewRow::adjustUnitsRequested);
    head->addWidget(m_adjust, 0, Qt::AlignTop);
    root->addWidget(m_titleArea);

    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(Palette::overviewDivider.name()));
    root->addWidget(divider);

    // Every state's action stands ready; binding shows the one of the incident's state.
    auto* foot = new QHBoxLayout;
    // Pushes the actions to the right edge. Hidden widgets take no room in the layout, so those
    // left showing close up there.
    foot->addStretch(1);
    m_audition = filledButton(S(kAudition), QStringLiteral("hearing"), Palette::chipGrey, this);
    m_audition->setObjectName(QStringLiteral("auditionAnnouncement"));
    connect(m_audition, &QPushButton::clicked, this, &IncidentOverviewRow::auditionRequested);
    foot->addWidget(m_audition);
    m_start = filledButton(S(kStart), QStringLiteral("emergency"), Palette::startRed, this);
    m_start->setObjectName(QStringLiteral("startAlarm"));
    connect(m_start, &QPushButton::clicked, this, &IncidentOverviewRow::startRequested);
    foot->addWidget(m_start);
    m_open = filledButton(S(kOpen), QStringLiteral("open_in_new"), Palette::openRed, this);
    m_open->setObjectName(QStringLiteral("openWorkspace"));
    connect(m_open, &QPushButton::clicked, this, &IncidentOverviewRow::reopenRequested);
    foot->addWidget(m_open);
    m_archived = new Chip(S(kArchived), this);
    m_archived->setObjectName(QStringLiteral("archived"));
    m_archived->setIconName(QStringLiteral("check_circle"));
    m_archived->setColors(Palette::chipGrey, Qt::white);
    m_archived->setIconColor(Palette::archivedGreen);
    foot->addWidget(m_archived);
    root->addLayout(foot);
}

// Has to set everything that depends on the incident, because the card still carries the values of
// the one bound before. Anything left out here would show up under the wrong incident.
void IncidentOverviewRow::bind(const IncidentListModel::Row& row) {
    m_id = row.id;
    m_status = row.status;
    m_priority = row.priority;
    setObjectName(row.id);
    const QString titleText = row.incidentNumber + QStringLiteral(" - ") + row.keyword;
    m_titleArea->setPressable(row.status == IncidentStatus::Active);
    // Repeats on the button what the labels show, so that assistive tools find number, keyword and
    // address there too.
    m_titleArea->setAccessibleName(titleText);
    m_titleArea->setAccessibleDescription(row.address);
    m_titleArea->setText(titleText);
    m_title->setFullText(titleText);
    m_subtitle->setFullText(row.address);
    // Three bound units give "3 Fzg. anpassen".
    m_adjust->setText(S(kAdjust).arg(row.boundUnits));
    // Start and audition belong together and show for a dispatched incident; an active one gets
    // the open button, a closed one the chip.
    m_start->setVisible(row.status == IncidentStatus::Dispatched);
    m_audition->setVisible(row.status == IncidentStatus::Dispatched);
    m_open->setVisible(row.status == IncidentStatus::Active);
    m_archived->setVisible(row.status == IncidentStatus::Closed);
    // The frame is drawn by paintEvent() from m_priority, so a changed priority needs a repaint
    // asked for here.
    update();
}

// Goes by the stored status and not by isVisible(), which would also be false while the card or a
// parent is hidden. Before the first bind() the status is Dispatched, so this button and the start
// button are already returned.
QPushButton* IncidentOverviewRow::auditionButton() const {
    return m_status == IncidentStatus::Dispatched ? m_audition : nullptr;
}

QPushButton* IncidentOverviewRow::startButton() const {
    return m_status == IncidentStatus::Dispatched ? m_start : nullptr;
}

QPushButton* IncidentOverviewRow::openButton() const {
    return m_status == IncidentStatus::Active ? m_open : nullptr;
}

Chip* IncidentOverviewRow::archivedChip() const {
    return m_status == IncidentStatus::Closed ? m_archived : nullptr;
}

void IncidentOverviewRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // Raised: a soft shadow under the card.
    for (int i = 5; i >= 1; --i) {
        QPainterPath shadow;
        // The layers run from the outermost inwards, and their faint black adds up towards the
        // card. The widest, i = 5, reaches 3.5 pixels to each side, 1.5 up and 5.5 down, which
        // stays within the 6 pixels of kMargin. A larger reach would be cut off at the widget's
        // edge.
        shadow.addRoundedRect(card.adjusted(-i * 0.7, -i * 0.3, i * 0.7, i * 1.1), kRadius + i, kRadius + i);
        p.fillPath(shadow, QColor(0, 0, 0, 14));
    }
    QPainterPath path;
    path.addRoundedRect(card, kRadius, kRadius);
    p.fillPath(path, Palette::overviewCard);
    // The pen is centred on the path, so one of its two pixels falls outside the card. Drawn after
    // the fill, which would otherwise cover the inner one.
    p.setPen(QPen(color(m_priority), 2));
    p.drawPath(path);
}

} // namespace talvorn
