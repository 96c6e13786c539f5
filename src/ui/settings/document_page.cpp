// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/document_page.h"

#include "core/async/detached.h"
#include "ui/settings/external_link.h"
#include "ui/widgets/screen_title_bar.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Builds a page with a title bar above a text browser that takes the remaining height. The HTML
// arrives ready made in the constructor; an empty string shows the missing-document text instead.
const char* const kMissing = "Das Dokument fehlt in der Installation.";
}

DocumentPage::DocumentPage(WindowContext& context, const QString& title, const QString& html, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(title, this));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("document"));
    m_browser->setAccessibleName(title);
    // With links left open here, the browser would load a clicked address itself and replace the
    // document.
    m_browser->setOpenLinks(false);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->document()->setDocumentMargin(24);
    if (html.isEmpty())
        m_browser->setPlainText(QString::fromUtf8(kMissing));
    else
        m_browser->setHtml(html);
    // The click handler keeps this pointer, so the context must outlive the page.
    WindowContext* ctx = &context;
    connect(m_browser, &QTextBrowser::anchorClicked, this,
            [ctx](const QUrl& url) { startDetached(ExternalLink::open(*ctx, url)); });
    layout->addWidget(m_browser, 1);
}

} // namespace talvorn
