// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/health/health_strip.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/text/utf8_text.h"

#include <QHBoxLayout>
#include <QLabel>

namespace talvorn {

namespace {
// Shows the context's health list as a row of labels and redraws the whole row whenever
// healthChanged comes. The constructor connects, draws what the context holds so far and then
// starts a fetch, so the strip is filled before the answer and corrected by it. Labels live until
// the next rebuild, which deletes them.
const char* const kStripName = "Zustand der Ausgaben";
const char* const kWaiting = "Zustand der Ausgaben wird abgefragt …";

// On the strip's own dark band: each reads at 4.5 : 1 or better.
QString levelColour(HealthItem::Level level) {
    // Off, and a value outside the enum, fall through to the grey below.
    switch (level) {
    case HealthItem::Level::Good:
        return QStringLiteral("#66BB6A");
    case HealthItem::Level::Doubtful:
        return QStringLiteral("#FFB300");
    case HealthItem::Level::Failed:
        return QStringLiteral("#FF6E6E");
    case HealthItem::Level::Off:
        break;
    }
    return QStringLiteral("#9E9E9E");
}
// A shape of its own per level: the strip reads without telling colours apart.
QString levelMark(HealthItem::Level level) {
    switch (level) {
    case HealthItem::Level::Good:
        return QStringLiteral("●");
    case HealthItem::Level::Doubtful:
        return QStringLiteral("▲");
    case HealthItem::Level::Failed:
        return QStringLiteral("✖");
    case HealthItem::Level::Off:
        break;
    }
    return QStringLiteral("○");
}
} // namespace

HealthStrip::HealthStrip(WindowContext& context, QWidget* parent) : QFrame(parent), m_context(context) {
    setObjectName(QStringLiteral("healthStrip"));
    setAccessibleName(S(kStripName));
    // The transparent border reserves the pixel that the focus border takes, so a label keeps its
    // size when focused.
    setStyleSheet(QStringLiteral("#healthStrip { background: rgba(0, 0, 0, 170); border-radius: 8px; }"
                                 "#healthStrip QLabel { color: #EEEEEE; font-size: 13px; padding: 2px 4px;"
                                 " border: 1px solid transparent; border-radius: 4px; }"
                                 "#healthStrip QLabel:focus { border: 1px solid #FFFFFF; }"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(12, 4, 12, 4);
    m_row->setSpacing(14);
    // Connected before the fetch starts, so its change cannot slip past the strip.
    connect(&m_context, &WindowContext::healthChanged, this, &HealthStrip::rebuild);
    rebuild();
    startDetached(m_context.fetchHealth());
}

void HealthStrip::rebuild() {
    const QList<HealthItem>& health = m_context.health();
    // A layout item does not own its widget, so both are deleted; takeAt returns null once the row
    // is empty.
    while (QLayoutItem* item = m_row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The old pointers are dead now; whoever keeps one from items() must not use it after a
    // rebuild.
    m_items.clear();
    // The waiting label stays out of m_items, so items() is empty until there is health to show.
    if (health.isEmpty()) {
        auto* waiting = new QLabel(S(kWaiting), this);
        m_row->addWidget(waiting);
        return;
    }
    for (const HealthItem& item : health) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("health_") + item.key);
        label->setTextFormat(Qt::RichText);
        // The label takes rich text, so the name is escaped: "A & B" becomes "A &amp; B" and
        // cannot turn into markup.
        QString text = QStringLiteral("<span style=\"color:%1\">%2</span> %3")
                           .arg(levelColour(item.level), levelMark(item.level), item.name.toHtmlEscaped());
        if (item.lastGood.isValid())
            text += QStringLiteral(" <span style=\"color:#BDBDBD\">%1</span>")
                        .arg(item.lastGood.toString(QStringLiteral("HH:mm")));
        label->setText(text);
        // The mark and colour say nothing to a screen reader; the spoken form carries the state in
        // words.
        label->setAccessibleName(item.spoken());
        label->setToolTip(item.spoken());
        label->setFocusPolicy(Qt::TabFocus);
        m_row->addWidget(label);
        m_items.append(label);
    }
}

} // namespace talvorn
