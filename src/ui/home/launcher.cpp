// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/home/launcher.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/platform/app_paths.h"
#include "core/state/incident_provider.h"
#include "ui/chain_check/chain_check_button.h"
#include "ui/health/health_strip.h"
#include "ui/theme/palette.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/icon_glyph.h"
#include "ui/widgets/key_commands.h"
#include "ui/widgets/material_icon.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Draws the start screen: a panel of first steps while the store is empty, the window tiles, the
// chain check and the health strip. Tiles and step buttons all end in openIndependentWindow, which
// asks the master to create the window and logs the outcome. The constructor builds the panel
// before it connects to the store, because refreshFirstSteps works on the panel's pointer. The
// background is painted by the launcher itself, so the widgets above it keep their own grounds
// transparent or half-transparent.
struct Tile {
    const char* label;
    const char* icon;
    QLatin1StringView type;
};
// The order here is the order on screen and sets the shortcuts: the first tile gets Alt+1, the
// fourth Alt+4. A tenth entry would run past the digit keys.
const Tile kTiles[] = {
    {"Einsatzerfassung", "dashboard", WindowType::kDashboard},
    {"Alarm-Monitor", "monitor", WindowType::kAlarmMonitor},
    {"Einsatzübersicht", "table_rows", WindowType::kIncidentOverview},
    {"Einstellungen", "settings", WindowType::kSettings},
};

const char* const kFirstSteps = "Erste Schritte";
const char* const kFirstStepsHint = "Die Datenbank ist noch leer. So beginnt ein Übungstag:";
// A button of the first-steps panel: its text, the window it asks for and the page that window
// starts on.
struct Step {
    const char* label;
    QLatin1StringView type;
    QLatin1StringView startPage; // empty: the window's own first page
};
// Numbered in this order on the panel. The first three open the same window type on different
// pages; the last passes no page.
const Step kSteps[] = {
    {"Fahrzeuge anlegen", WindowType::kDashboard, DashboardPage::kUnits},
    {"Funkkanäle", WindowType::kDashboard, DashboardPage::kRadioChannels},
    {"Einsatz vorbereiten", WindowType::kDashboard, DashboardPage::kCreateIncident},
    {"Alarm-Monitor öffnen", WindowType::kAlarmMonitor, {}},
};
// A day prepared elsewhere instead of the steps above.
const char* const kImportDay = "Übungstag einspielen";
const char* const kImportDayText = "oder: Übungstag aus einer Datei einspielen";

// One entry in any of the four lists is enough to make this false, so a single vehicle already
// hides the first steps.
bool holdsNoData(const IncidentProvider& store) {
    return store.units().isEmpty() && store.radioChannels().isEmpty() && store.alarmLoops().isEmpty() &&
           store.incidents().isEmpty();
}
} // namespace

LauncherButton::LauncherButton(const QString& label, const QString& iconName, QWidget* parent)
    : QPushButton(label, parent), m_iconName(iconName) {
    // paintEvent places icon and text at fixed heights, so the size must not vary: the icon takes
    // 24 to 80 and the text 92 to 136 of the 160 pixels.
    setFixedSize(220, 160);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
}

// Replaces the push button's own painting entirely, so pressed, hovered and focused states show
// only because they are drawn here.
void LauncherButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, QColor(0xFF1565C0));
    g.setColorAt(1, QColor(0xFFC62828));
    p.fillPath(path, g);
    // Pressed wins over hovered: a white veil of 50 when down, of 25 when the mouse is merely over
    // it.
    if (isDown() || underMouse())
        p.fillPath(path, QColor(255, 255, 255, isDown() ? 50 : 25));
    if (hasFocus()) {
        p.setPen(QPen(Qt::white, 3));
        p.drawPath(path);
    }
    p.setPen(Qt::white);
    // The icon's name is drawn as ordinary text; the icon font turns it into the symbol. With
    // another font the word itself would appear.
    p.setFont(MaterialIcon::font(48));
    p.drawText(QRect(0, 24, width(), 56), Qt::AlignCenter, m_iconName);
    QFont f = font();
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(8, 92, width() - 16, 44), Qt::AlignCenter | Qt::TextWordWrap, text());
}

Launcher::Launcher(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context),
      m_background(AppPaths::assetPath(QStringLiteral("images/background.png"))) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 20);

    auto* head = new QHBoxLayout;
    const QPixmap logoImage(AppPaths::assetPath(QStringLiteral("images/logo.png")));
    QLabel* logo = nullptr;
    // Without a readable logo file an icon of the same height stands in, under the same accessible
    // name.
    if (!logoImage.isNull()) {
        logo = new QLabel(this);
        logo->setPixmap(logoImage.scaledToHeight(50, Qt::SmoothTransformation));
        logo->setAccessibleName(QStringLiteral("Logo"));
    } else {
        auto* glyph = new IconGlyph(QStringLiteral("local_fire_department"), 50, Palette::danger, this);
        glyph->setMeaning(QStringLiteral("Logo"));
        logo = glyph;
    }
    auto* title = new QLabel(QStringLiteral("Einsatzleitung & Disposition"), this);
    QFont tf = title->font();
    tf.setPixelSize(28);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: white;"));
    head->addWidget(logo);
    head->addSpacing(12);
    head->addWidget(title);
    head->addStretch(1);
    root->addLayout(head);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Scroll area, viewport and content would otherwise cover the picture that the launcher paints
    // beneath them.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Made without a parent: setWidget below hands it to the scroll area, which then owns it.
    auto* area = new QWidget;
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->addWidget(buildFirstSteps(area), 0, Qt::AlignHCenter);
    auto* tiles = new QWidget(area);
    auto* flow = new FlowLayout(tiles, 0, 24, 24);
    flow->setCentered(true);
    auto* keys = new KeyCommands(this);
    int number = 0;
    for (const Tile& t : kTiles) {
        auto* b = new LauncherButton(QString::fromUtf8(t.label), QString::fromUtf8(t.icon), tiles);
        // The lambda needs a copy of its own, as it runs long after this loop has ended.
        const QString type = QString(t.type);
        connect(b, &QPushButton::clicked, this, [this, type] { startDetached(openIndependentWindow(type)); });
        flow->addWidget(b);
        ++number;
        // The shortcut goes through click(), so it takes the same path as the mouse and does
        // nothing on a disabled button.
        keys->add(QKeyCombination(Qt::AltModifier, Qt::Key(Qt::Key_0 + number)), [b] { b->click(); });
        keys->describe(QStringLiteral("Alt+%1").arg(number),
                       QString::fromUtf8(t.label) + QStringLiteral(" öffnen"));
    }
    // Works with the stretch of 3 at the end to hold the tiles above the middle: of 500 spare
    // pixels, 200 go above them and 300 below the chain check.
    areaLayout->addStretch(2);
    areaLayout->addWidget(tiles);
    auto* chainCheck = new ChainCheckButton(m_context, area);
    chainCheck->setIcon(MaterialIcon::icon(QStringLiteral("fact_check"), Qt::white, 20));
    // The launcher's own look: light on its darkened picture.
    chainCheck->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; font-size: 16px; border: 2px solid rgba(255, 255, 255, 140);"
        " border-radius: 8px; padding: 8px 16px; background: rgba(0, 0, 0, 120); }"
        "QPushButton:hover { background: rgba(255, 255, 255, 40); }"
        "QPushButton:focus { border: 2px solid white; }"));
    areaLayout->addSpacing(16);
    areaLayout->addWidget(chainCheck, 0, Qt::AlignHCenter);
    areaLayout->addStretch(3);
    scroll->setWidget(area);
    root->addWidget(scroll, 1);
    // Added to the outer layout rather than the scrolled area, so it stays in view while the tiles
    // scroll.
    root->addWidget(new HealthStrip(m_context, this), 0, Qt::AlignHCenter);
    connect(&m_context.store(), &IncidentProvider::changed, this, &Launcher::refreshFirstSteps);
    // The signal reports later changes; this call settles the panel for what the store holds
    // already.
    refreshFirstSteps();
}

// Sets m_firstSteps and fills m_stepButtons as it goes, and leaves placing the returned panel to
// the caller.
QWidget* Launcher::buildFirstSteps(QWidget* parent) {
    m_firstSteps = new QFrame(parent);
    // The style sheet below selects by this name; the two must change together.
    m_firstSteps->setObjectName(QStringLiteral("firstSteps"));
    m_firstSteps->setAccessibleName(QString::fromUtf8(kFirstSteps));
    m_firstSteps->setMinimumWidth(420);
    m_firstSteps->setStyleSheet(
        QStringLiteral("#firstSteps { background: rgba(0, 0, 0, 150); border-radius: 12px; }"
                       "#firstSteps QLabel { color: white; }"
                       "#firstSteps QPushButton { color: white; text-align: left; font-size: 16px;"
                       " border: 2px solid transparent; border-radius: 8px; padding: 6px 10px;"
                       " background: rgba(255, 255, 255, 30); }"
                       "#firstSteps QPushButton:hover { background: rgba(255, 255, 255, 60); }"
                       "#firstSteps QPushButton:focus { border: 2px solid white; }"));
    auto* layout = new QVBoxLayout(m_firstSteps);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(8);
    auto* heading = new QLabel(QString::fromUtf8(kFirstSteps), m_firstSteps);
    QFont hf = heading->font();
    hf.setPixelSize(20);
    hf.setBold(true);
    heading->setFont(hf);
    layout->addWidget(heading);
    auto* hint = new QLabel(QString::fromUtf8(kFirstStepsHint), m_firstSteps);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    int number = 0;
    for (const Step& step : kSteps) {
        const QString label = QString::fromUtf8(step.label);
        // The number is for the eye: "1.  Fahrzeuge anlegen" is shown, while the accessible name
        // set below stays "Fahrzeuge anlegen".
        auto* b = new QPushButton(QStringLiteral("%1.  ").arg(++number) + label, m_firstSteps);
        b->setObjectName(QStringLiteral("firstStep"));
        b->setAccessibleName(label);
        b->setCursor(Qt::PointingHandCursor);
        const QString type = QString(step.type);
        const QString page = QString(step.startPage);
        connect(b, &QPushButton::clicked, this,
                [this, type, page] { startDetached(openIndependentWindow(type, page)); });
        layout->addWidget(b);
        m_stepButtons.append(b);
    }
    {
        // Carries no number, being an alternative to the steps. It shares their object name and
        // comes last in m_stepButtons.
        auto* b = new QPushButton(QString::fromUtf8(kImportDayText), m_firstSteps);
        b->setObjectName(QStringLiteral("firstStep"));
        b->setAccessibleName(QString::fromUtf8(kImportDay));
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this] {
            startDetached(openIndependentWindow(QString(WindowType::kDashboard),
                                                QString(DashboardPage::kImportExerciseDay)));
        });
        layout->addSpacing(4);
        layout->addWidget(b);
        m_stepButtons.append(b);
    }
    return m_firstSteps;
}

// Works in both directions: the panel goes with the first entry and returns if the store becomes
// empty again.
void Launcher::refreshFirstSteps() {
    m_firstSteps->setVisible(holdsNoData(m_context.store()));
}

// Takes its strings by value because it runs on detached from the click. After the wait it touches
// no member, so the launcher may be gone by then. Failures are caught and logged here; the user
// sees no message.
QCoro::Task<> Launcher::openIndependentWindow(QString type, QString startPage) {
    try {
        // The hub puts its own state in: it holds it encoded already.
        QJsonObject args = jsonObject(WindowKey::kType, type, WindowKey::kInitState, true);
        // With no page wanted the key is left out altogether rather than sent empty.
        if (!startPage.isEmpty())
            args.insert(WindowKey::kStartPage, startPage);
        const WindowPort port = m_context.port();
        co_await port.invoke(WindowFacility::kMasterId, WindowMethod::kCreateWindow, args);
        qDebug().noquote() << QString::fromUtf8("[Launcher] Fenster-Erstellungsanforderung gesendet: ") +
                                  type;
    } catch (...) {
        qDebug().noquote() << QString::fromUtf8("[Launcher] Fehler beim Anfordern des Fensters: ") +
                                  currentExceptionText();
    }
}

void Launcher::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_background.isNull()) {
        // Scales the picture to cover the widget and centres it, cutting off what sticks out. A
        // 2000 x 1000 picture on 800 x 600 becomes 1200 x 600 and starts at x = -200.
        const QSize scaled = m_background.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        p.drawPixmap(target, m_background);
    } else {
        p.fillRect(rect(), QColor(0xFF1E1E1E));
    }
    // Laid over the picture and the plain fallback alike, so the white title keeps its contrast.
    p.fillRect(rect(), QColor(0, 0, 0, 138)); // black at 54 %
}

} // namespace talvorn
