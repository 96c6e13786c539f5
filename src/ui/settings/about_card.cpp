// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/about_card.h"

#include "core/app/app_version.h"
#include "core/async/detached.h"
#include "core/legal/legal_texts.h"
#include "core/platform/app_paths.h"
#include "core/text/utf8_text.h"
#include "ui/settings/about_links.h"
#include "ui/settings/document_page.h"
#include "ui/settings/external_link.h"
#include "ui/settings/licence_page.h"
#include "ui/theme/app_themes.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/icon_glyph.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/outlined_button.h"
#include "ui/widgets/page_stack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// The texts stay plain char pointers and turn into QString through S() at the place of use, so
// none of them needs a QString built at program start.
const char* const kTitle = "Über die App & Info";
const char* const kSubtitle = "Version, Lizenzen, Datenschutz und Rechtliches";
// The line break splits the headline at a fixed place; word wrap in centred() may break it further
// on a narrow card.
const char* const kHeadline =
    "Talvorn - Die Leitstellensoftware \nfür den Berufsfeuerwehrtag Deiner Jugendfeuerwehr";
// Prefix of the version label, set in createBody() and again in readVersion(). Both have to use
// it, or the label would change its wording once the version is read.
const char* const kVersion = "Version: ";
// Stands in for the version until readVersion() has run.
const char* const kLoading = "Lade...";
const char* const kUnknown = "Version unbekannt";
const char* const kCredits = "Entwickelt mit Ausbilderinnen und Ausbildern der Jugendfeuerwehr,\n"
                             "damit der Nachwuchs Leitstelle und Einsatz einmal wie echt erlebt.";
const char* const kMaker = "Ein Projekt der Varnholt";
const char* const kAudioHeading = "Integrierte Audio-Komponenten:";
// Ends in a dash and a space because the link button follows directly in the same row, which has
// no spacing of its own.
const char* const kSpeechEngine = "Sprech-Engine: Piper TTS (MIT) - ";
const char* const kSpeechLink = "GitHub";
const char* const kVoice = "Stimme unter Windows: Orvik-Voice (CC0)";
const char* const kDisclaimer = "Haftungsausschluss: Diese Software dient reinen Ausbildungs- oder "
                                "Informationszwecken und ersetzt keine zertifizierten und redundanten "
                                "Leitstellensysteme.";
const char* const kLicences = "Lizenzen anzeigen";
const char* const kTerms = "Nutzungsbedingungen";
const char* const kPrivacy = "Datenschutz";

// This QColor constructor takes an ARGB number but ignores its alpha byte, so the colour is opaque
// and name() gives "#e53935".
const QColor kRed(0xFFE53935);

// Word wrap lets the long German texts follow the width of the card instead of forcing it wider.
QLabel* centred(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// A text link that the keyboard reaches like any button.
QPushButton* linkButton(const QString& text, const QString& accessibleName, QWidget* parent) {
    auto* link = new QPushButton(text, parent);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setAccessibleName(accessibleName);
    // Both %1 markers are filled by the single arg() call, as it replaces each occurrence of the
    // lowest marker. The colour is fixed as text when the link is built. The focus rule draws a
    // dotted outline, since the button has neither border nor background to show where the
    // keyboard is.
    link->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-decoration: underline; border: none;"
                                       " padding: 2px; background: transparent; }"
                                       "QPushButton:focus { outline: 1px dotted %1; }")
                            .arg(AppThemes::of(parent).primary.name()));
    return link;
}
} // namespace

// The context is kept as a reference and has to outlive the card. No widgets of the body exist
// yet: m_version stays null until createBody() runs, while m_versionText already holds the loading
// text for anyone who asks early.
AboutCard::AboutCard(WindowContext& context, QWidget* parent)
    : SettingsCard(QStringLiteral("about"), QStringLiteral("info"), S(kTitle), S(kSubtitle), parent),
      m_context(context), m_versionText(S(kLoading)) {}

// Both parts are needed: an empty version or a negative build number gives the unknown text. Zero
// counts as a valid build, so "2.0" with 0 gives "v2.0 (Build 0)", while "2.0" with -1 gives
// "Version unbekannt".
QString AboutCard::versionText(const QString& version, int buildNumber) {
    if (version.isEmpty() || buildNumber < 0)
        return S(kUnknown);
    return QStringLiteral("v") + version + QStringLiteral(" (Build ") + QString::number(buildNumber) +
           QStringLiteral(")");
}

// Builds the content from top to bottom in one column. The body is returned without a parent, so
// the caller has to adopt it; the widgets made here belong to the body and go with it.
QWidget* AboutCard::createBody() {
    const ThemeColors theme = AppThemes::of(this);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(20, 4, 20, 20);
    layout->setSpacing(8);

    const QPixmap logo(AppPaths::assetPath(QStringLiteral("images/logo_varnholt.png")));
    auto* image = new QLabel(body);
    image->setObjectName(QStringLiteral("logo"));
    image->setAlignment(Qt::AlignCenter);
    // A missing or unreadable image file gives a null pixmap. The label then shows the icon font's
    // shield in grey, so the card keeps a picture at its head.
    if (logo.isNull()) {
        image->setText(QStringLiteral("shield"));
        image->setFont(MaterialIcon::font(80));
        image->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    } else {
        // Scaled to device pixels and then marked with the same ratio, which keeps the logo sharp
        // and 80 logical pixels high. At a ratio of 1.5 the pixmap gets 120 rows and is drawn 80
        // high; without the second step the label would treat it as 120 high.
        QPixmap scaled = logo.scaledToHeight(qRound(80 * devicePixelRatioF()), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(devicePixelRatioF());
        image->setPixmap(scaled);
    }
    // Gives assistive technology a name for the picture, and replaces the bare glyph word when the
    // fallback is shown.
    image->setAccessibleName(S(kMaker));
    layout->addWidget(image);

    auto* headline = centred(S(kHeadline), body);
    // font() hands out a copy, so the changed font has to be set back on the label.
    QFont hf = headline->font();
    hf.setPixelSize(20);
    hf.setBold(true);
    headline->setFont(hf);
    layout->addWidget(headline);

    // Kept as a member because readVersion() rewrites it later. It starts with whatever
    // m_versionText holds at this moment.
    m_version = centred(S(kVersion) + m_versionText, body);
    m_version->setObjectName(QStringLiteral("version"));
    m_version->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_version);

    layout->addSpacing(6);
    layout->addWidget(centred(S(kCredits), body));

    layout->addSpacing(6);
    auto* maker = centred(S(kMaker), body);
    maker->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(maker);

    layout->addSpacing(6);
    auto* audio = centred(S(kAudioHeading), body);
    QFont af = audio->font();
    af.setBold(true);
    audio->setFont(af);
    layout->addWidget(audio);
    // Adds one centred row of text and link. Capturing by reference works because the lambda is
    // called inside createBody() alone; the click handler outlives this call and therefore takes
    // its own copy of the url.
    const auto creditLine = [&](const char* text, const char* linkText, const QString& url,
                                const char* name) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addStretch(1);
        row->addWidget(new QLabel(S(text), body));
        // The accessible name joins text and link, so a screen reader says what the link belongs
        // to and not just "GitHub".
        QPushButton* link = linkButton(S(linkText), S(text) + S(linkText), body);
        link->setObjectName(QString::fromLatin1(name));
        connect(link, &QPushButton::clicked, this, [this, url] { openLink(url); });
        row->addWidget(link);
        row->addStretch(1);
        layout->addLayout(row);
    };
    creditLine(kSpeechEngine, kSpeechLink, AboutLinks::kSpeechEngineProject, "speechEngineLink");
    layout->addWidget(centred(S(kVoice), body));

    layout->addSpacing(8);
    auto* disclaimer = new QFrame(body);
    disclaimer->setObjectName(QStringLiteral("disclaimer"));
    // A dark or a pale red ground, chosen so that the theme's text colour stays readable on it.
    const QColor tint = theme.dark ? QColor(0x40, 0x1C, 0x1C) : QColor(0xFF, 0xEB, 0xEE);
    // The selector limits ground and border to the frame with this object name. A rule without it
    // would also reach the label inside, as style sheets pass down to children.
    disclaimer->setStyleSheet(
        QStringLiteral("#disclaimer { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(tint.name(), kRed.name()));
    auto* disclaimerLayout = new QHBoxLayout(disclaimer);
    disclaimerLayout->setContentsMargins(12, 10, 12, 10);
    disclaimerLayout->setSpacing(10);
    auto* warning = new IconGlyph(QStringLiteral("warning"), 24, kRed, disclaimer);
    // Aligned to the top so that the icon stays beside the first line when the text wraps over
    // several.
    disclaimerLayout->addWidget(warning, 0, Qt::AlignTop);
    auto* disclaimerText = new QLabel(S(kDisclaimer), disclaimer);
    disclaimerText->setWordWrap(true);
    disclaimerText->setObjectName(QStringLiteral("disclaimerText"));
    // Inside a frame with a style sheet the label takes no palette: its colour goes here.
    disclaimerText->setStyleSheet(QStringLiteral("color: %1;").arg(theme.text.name(QColor::HexArgb)));
    disclaimerLayout->addWidget(disclaimerText, 1);
    layout->addWidget(disclaimer);

    layout->addSpacing(8);
    auto* buttons = new QWidget(body);
    auto* flow = new FlowLayout(buttons, 0, 10, 10);
    flow->setCentered(true);
    // Adds one button to the flow layout. The action is a member function without parameters;
    // connect() accepts it and drops the checked flag that clicked carries.
    const auto outlined = [&](const char* text, const char* name, void (AboutCard::*action)()) {
        auto* button = new QPushButton(S(text), buttons);
        button->setObjectName(QString::fromLatin1(name));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(outlinedButtonStyle(theme));
        connect(button, &QPushButton::clicked, this, action);
        flow->addWidget(button);
    };
    outlined(kLicences, "licencesButton", &AboutCard::showLicences);
    outlined(kTerms, "termsButton", &AboutCard::showTermsOfUse);
    outlined(kPrivacy, "privacyButton", &AboutCard::showPrivacyNotes);
    layout->addWidget(buttons);

    // The version is read once the card stands, as the build's resource is read on other systems.
    QTimer::singleShot(0, this, &AboutCard::readVersion);
    return body;
}

// Runs from the timer set in createBody(), which does not fire if the card is gone by then. The
// text is stored even without a label, because showLicences() passes it on.
void AboutCard::readVersion() {
    m_versionText = versionText(AppVersion::version(), AppVersion::buildNumber());
    if (m_version)
        m_version->setText(S(kVersion) + m_versionText);
}

// Pages are built inside the stack so that they find the window's theme at once.
void AboutCard::showLicences() {
    // Without a page stack around the card nothing happens. The licence page gets the version text
    // as it stands now, which is still the loading text if the version has not been read.
    if (PageStack* stack = PageStack::of(this))
        stack->push(new LicencePage(m_versionText, stack));
}

// The button's own caption also serves as the title of the page, so the two cannot drift apart.
void AboutCard::showTermsOfUse() {
    if (PageStack* stack = PageStack::of(this))
        stack->push(new DocumentPage(m_context, S(kTerms), LegalTexts::termsOfUse(), stack));
}

// Works like showTermsOfUse(), with the privacy text; the new page gets the stack as its parent.
void AboutCard::showPrivacyNotes() {
    if (PageStack* stack = PageStack::of(this))
        stack->push(new DocumentPage(m_context, S(kPrivacy), LegalTexts::privacyNotes(), stack));
}

// Opening is a coroutine. startDetached() takes its task, so the click handler returns without
// waiting for the result.
void AboutCard::openLink(const QString& url) {
    startDetached(ExternalLink::open(m_context, QUrl(url)));
}

} // namespace talvorn
