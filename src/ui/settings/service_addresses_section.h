// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QWidget>

class QToolButton;

namespace talvorn {

class TextField;
class WindowContext;

// "Erweitert": the addresses of the web services, each changeable and
// resettable to its default. Only addresses that pass the check are stored.
class ServiceAddressesSection : public QWidget {
    Q_OBJECT
public:
    struct Service {
        QLatin1StringView key;
        QString label;
        QString defaultAddress;
        bool tileTemplate = false;
        bool layerName = false; // a WMS layer, not an address
    };
    static QList<Service> services();

    explicit ServiceAddressesSection(WindowContext& context, QWidget* parent = nullptr);

    QToolButton* toggle() const { return m_toggle; }
    TextField* field(QLatin1StringView key) const;
    // Checks the field's text and stores it; false (and the message under the field) when refused.
    bool save(QLatin1StringView key);
    // Stores an empty address: the service's default applies again.
    void reset(QLatin1StringView key);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setOpen(bool open);

    WindowContext& m_context;
    QToolButton* m_toggle;
    QWidget* m_content;
    QList<QPair<QString, TextField*>> m_fields;
};

} // namespace talvorn
