// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/settings/settings_card.h"

class QLabel;
class QPushButton;

namespace talvorn {

class WindowContext;

// "Über die App & Info": logo, version, credits, links, the disclaimer and the
// licence, terms-of-use and privacy pages.
class AboutCard : public SettingsCard {
    Q_OBJECT
public:
    explicit AboutCard(WindowContext& context, QWidget* parent = nullptr);

    // "v1.3.11 (Build 26)", or "Version unbekannt" when version or build cannot be read.
    static QString versionText(const QString& version, int buildNumber);

    QLabel* versionLabel() const { return m_version; }
    QString currentVersionText() const { return m_versionText; }

    void showLicences();
    void showTermsOfUse();
    void showPrivacyNotes();
    void openLink(const QString& url);

protected:
    QWidget* createBody() override;

private:
    void readVersion();

    WindowContext& m_context;
    QLabel* m_version = nullptr;
    QString m_versionText;
};

} // namespace talvorn
