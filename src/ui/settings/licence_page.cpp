// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/licence_page.h"

#include "core/legal/legal_texts.h"
#include "core/platform/app_paths.h"
#include "core/text/utf8_text.h"
#include "ui/widgets/screen_title_bar.h"
#include "ui/widgets/theme_text.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Shows the components from LegalTexts in a list and the licence text of the current one beside
// it. The constructor does all the work: head, splitter, list entries, then the selection. Row n
// of the list stands for entry n of the component list, so the rows must not be sorted or removed
// on their own.
const char* const kTitle = "Lizenzen";
const char* const kName = "Talvorn";
const char* const kVersion = "Version: ";
const char* const kIntro = "Talvorn nutzt und enthält diese Bestandteile. Ihre Lizenzen gelten unverändert.";
const char* const kList = "Bestandteile";
const char* const kText = "Lizenztext";

} // namespace

LicencePage::LicencePage(const QString& versionText, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(S(kTitle), this));

    auto* head = new QHBoxLayout;
    head->setContentsMargins(24, 16, 24, 8);
    head->setSpacing(16);
    const QPixmap logo(AppPaths::assetPath(QStringLiteral("images/logo_varnholt.png")));
    // When the image cannot be loaded, the logo is left out and the texts take the full width.
    if (!logo.isNull()) {
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("logo"));
        image->setPixmap(logo.scaledToHeight(64 * devicePixelRatio(), Qt::SmoothTransformation));
        image->setAccessibleName(S(kName));
        head->addWidget(image);
    }
    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(S(kName), this);
    QFont nf = name->font();
    nf.setPixelSize(22);
    nf.setBold(true);
    name->setFont(nf);
    texts->addWidget(name);
    auto* version = new QLabel(S(kVersion) + versionText, this);
    version->setObjectName(QStringLiteral("version"));
    version->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(version);
    auto* intro = new QLabel(S(kIntro), this);
    intro->setWordWrap(true);
    texts->addWidget(intro);
    head->addLayout(texts, 1);
    layout->addLayout(head);

    auto* split = new QSplitter(Qt::Horizontal, this);
    // Neither pane can be dragged down to nothing.
    split->setChildrenCollapsible(false);
    m_list = new QListWidget(split);
    m_list->setObjectName(QStringLiteral("components"));
    m_list->setAccessibleName(S(kList));
    m_text = new QPlainTextEdit(split);
    m_text->setObjectName(QStringLiteral("licenceText"));
    m_text->setAccessibleName(S(kText));
    m_text->setReadOnly(true);
    // Must come after setReadOnly, which sets the interaction flags itself; this adds selection by
    // keyboard.
    m_text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Spare width is shared 1 to 3, so of 400 extra pixels about 100 go to the list and 300 to the
    // text.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    layout->addWidget(split, 1);

    const QList<LegalTexts::Component> all = LegalTexts::components();
    for (const LegalTexts::Component& c : all) {
        // Passing m_list as the parent also appends the item, so the rows follow the order of the
        // components.
        auto* item = new QListWidgetItem(c.name + QStringLiteral("\n") + c.licence, m_list);
        item->setToolTip(c.usage);
        // Gives screen readers the usage that others see as the tooltip.
        item->setData(Qt::AccessibleDescriptionRole, c.usage);
    }
    // The handler holds its own copy of the list, because the local one ends with the constructor.
    connect(m_list, &QListWidget::currentRowChanged, this, [this, all](int row) {
        // Qt reports row -1 when no item is current; the check keeps the index within the list.
        if (row < 0 || row >= all.size())
            return;
        const LegalTexts::Component& c = all[row];
        m_text->setPlainText(c.name + QStringLiteral(" – ") + c.usage + QStringLiteral("\n") + c.licence +
                             QStringLiteral("\n\n") + LegalTexts::licenceText(c));
    });
    // Has to follow the connect, since the change of row is what fills the text pane. With no
    // components the pane stays blank.
    m_list->setCurrentRow(0);
    ThemeText::apply(this);
}

} // namespace talvorn
