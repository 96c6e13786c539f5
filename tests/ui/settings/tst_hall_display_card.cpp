// SPDX-License-Identifier: GPL-3.0-or-later
// The hall display card in the settings window, against the master's real
// display server: switch on, link and QR code, a connected display, a new key.
#include "core/app/window_context.h"
#include "core/master_features/hall_display/hall_display.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"
#include "support/free_port.h"
#include "support/hall_display_client.h"
#include "support/settings_window.h"
#include "ui/app/app_window.h"
#include "ui/settings/hall_display_card.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/switch_row.h"
#include "ui/widgets/text_field.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// Works the hall display card like a user and checks the result on the card, in the master's
// settings and on a display server that really listens on this machine. One test follows a single
// link through its life: switched on, opened by a client, replaced by a new key, switched off. The
// other two cover a refused address and a port already in use. Server and card answer later than
// the click that causes it, so such results are polled, with up to 15 seconds where the network is
// involved. openQuestion() searches all widgets of the application for the visible confirm dialog.
ConfirmDialog* openQuestion() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* dialog = qobject_cast<ConfirmDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

class HallDisplayCardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void switchOnShareTheLinkAndRenewTheKey() {
        const quint16 port = freePort();
        UiHarness h({{QString(SettingsCatalogue::kHallDisplayPort), QString::number(port)},
                     {QString(SettingsCatalogue::kHallDisplayAddress), QStringLiteral("127.0.0.1")}});
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<HallDisplayCard>(view, QStringLiteral("hall_display"));
        QVERIFY(card);
        QVERIFY(!card->enabledSwitch()->isChecked());
        QCOMPARE(card->portField()->value(), int(port));
        QVERIFY(!card->linkLabel()->isVisible());

        card->enabledSwitch()->click();
        const QString root = QStringLiteral("http://127.0.0.1:%1/").arg(port);
        QVERIFY(waitUntil([&] { return card->linkLabel()->text().startsWith(root); }, 15000));
        // Kept as the old link: the client connects through it, and after the renewal the new one
        // must differ from it.
        const QString link = card->linkLabel()->text();
        QVERIFY(card->linkLabel()->isVisible());
        QVERIFY(!card->qrCode()->pixmap().isNull());
        QCOMPARE(card->qrCode()->accessibleName(), QStringLiteral("QR-Code des Links"));
        QCOMPARE(card->head()->subtitle(), QStringLiteral("An: 0 Anzeige(n) verbunden"));

        // A display opens the link: the card lists it with its address.
        QUrl live(link + QStringLiteral("live"));
        // The link ends in a slash or continues with a key, so "live" is simply appended; only the
        // scheme has to change from http to ws for the WebSocket client.
        live.setScheme(QStringLiteral("ws"));
        HallClient display(live);
        QVERIFY(waitUntil(
            [&] {
                return card->displayList()->text().startsWith(QStringLiteral("Verbundene Anzeigen: 1\n"));
            },
            15000));
        QVERIFY(card->displayList()->text().contains(QStringLiteral("127.0.0.1 · verbunden seit ")));

        // A new key, once confirmed, disconnects the display and changes the link.
        card->renewButton()->click();
        // The dialog is not assumed to be open as soon as click() returns; openQuestion() gives
        // nullptr until then, so it is waited for before its button is used.
        QVERIFY(waitUntil([] { return openQuestion() != nullptr; }));
        openQuestion()->confirmButton()->click();
        QVERIFY(waitUntil([&] { return !display.isOpen(); }, 15000));
        // Being different from the old link is not enough, since an empty label would pass as
        // well. The text must also start with the same address and port, so only the key part may
        // change.
        QVERIFY(waitUntil(
            [&] { return card->linkLabel()->text().startsWith(root) && card->linkLabel()->text() != link; },
            15000));

        // Switched off: nothing to share.
        card->enabledSwitch()->click();
        QVERIFY(waitUntil([&] { return !card->linkLabel()->isVisible(); }, 15000));
        // A hidden link alone would not show that the port was given up, so the server itself is
        // asked as well.
        QVERIFY(!h.master().context().hallDisplay()->server().isListening());
        QCOMPARE(
            h.masterStore().getSettings().value(QString(SettingsCatalogue::kHallDisplayEnabled)).toString(),
            QStringLiteral("false"));
    }

    // An address no link can carry is refused at the field and not saved.
    void anUnusableAddressIsRefused() {
        UiHarness h({{QString(SettingsCatalogue::kHallDisplayAddress), QStringLiteral("halle.wache.lan")}});
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<HallDisplayCard>(view, QStringLiteral("hall_display"));
        QVERIFY(card);
        TextField* field = card->addressField();
        field->setText(QString(10000, QLatin1Char('a')));
        // QLineEdit emits this signal on Return or on loss of focus, not for text set by code, so
        // the test emits it to trigger the check and the save.
        Q_EMIT field->lineEdit()->editingFinished();
        QCOMPARE(field->errorText(),
                 QStringLiteral(
                     "Keine gültige Adresse: eine IP-Adresse oder ein Rechnername wie leitstelle.wache.lan"));
        // Gives a wrongly queued save the chance to run before the stored address is compared with
        // the old one.
        QApplication::processEvents();
        QCOMPARE(SettingsCatalogue::hallDisplayAddress(h.masterStore().getSettings()),
                 QStringLiteral("halle.wache.lan"));

        // The same field must recover: a valid address clears the error at once and replaces the
        // stored one.
        field->setText(QStringLiteral("192.168.178.20"));
        Q_EMIT field->lineEdit()->editingFinished();
        QVERIFY(!field->hasError());
        QVERIFY(waitUntil([&] {
            return SettingsCatalogue::hallDisplayAddress(h.masterStore().getSettings()) ==
                   QStringLiteral("192.168.178.20");
        }));
    }

    void aTakenPortIsShown() {
        // Declared before the harness and therefore destroyed after it, so the port stays taken as
        // long as the master runs. Port 0 lets the system choose a free one, which serverPort()
        // then reports.
        QTcpServer squatter;
        QVERIFY(squatter.listen(QHostAddress::Any, 0));
        UiHarness h({{QString(SettingsCatalogue::kHallDisplayPort), QString::number(squatter.serverPort())},
                     {QString(SettingsCatalogue::kHallDisplayEnabled), QStringLiteral("true")}});
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<HallDisplayCard>(view, QStringLiteral("hall_display"));
        QVERIFY(card);
        QVERIFY(card->enabledSwitch()->isChecked());
        const QString expected =
            QStringLiteral("Port %1 konnte nicht geöffnet werden: ").arg(squatter.serverPort());
        // Only the part up to the colon is compared; the reason behind it is left open.
        QVERIFY(waitUntil([&] { return card->stateLine()->text().startsWith(expected); }, 15000));
        QVERIFY(!card->linkLabel()->isVisible());
    }
};

QTEST_MAIN(HallDisplayCardTest)
#include "tst_hall_display_card.moc"
