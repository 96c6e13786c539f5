// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window: card order as stored and as the user drags or moves
// it, cards collapsed on open, every control reachable by keyboard.
#include "core/app/window_context.h"
#include "core/legal/legal_texts.h"
#include "core/state/incident_provider.h"
#include "support/settings_window.h"
#include "ui/app/app_window.h"
#include "ui/settings/about_card.h"
#include "ui/settings/document_page.h"
#include "ui/settings/licence_page.h"
#include "ui/settings/master_data_card.h"
#include "ui/settings/settings_card_column.h"
#include "ui/units/unit_management_view.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/screen_title_bar.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

using namespace talvorn;
using namespace talvorn::test;

namespace {

// The same key seeds the store and reads it back. orderSaves spells it out once more inside the
// log text it looks for, so a change of key has to be made there too.
const QString kOrderKey = QStringLiteral("settings_card_order");

// Reads the master's store and not the view, so a match shows that the new order has left the
// window. A key that was not stored gives empty text, which the first-start test relies on.
QString storedOrder(UiHarness& h) {
    return h.masterStore().getSettings().value(kOrderKey).toString();
}

// Counts saves by their line in the master's log, since the stored value alone cannot tell one
// write from two equal ones. The count covers the whole file, so it adds up over a test. It
// depends on the exact German wording of that line. An unreadable log gives -1, which no expected
// count matches.
int orderSaves(UiHarness& h) {
    QFile log(h.master().context().logger().filePath());
    if (!log.open(QIODevice::ReadOnly))
        return -1;
    return QString::fromUtf8(log.readAll())
        .count(QStringLiteral("Speichere Einstellung \"settings_card_order\""));
}

// What a drop of the card at `y` of the column does, as the drag machinery delivers it.
void dropCard(SettingsCardColumn* column, const QString& id, int y) {
    // sendEvent returns only after the column has handled the event, so the mime data and the
    // three events can live on the stack. They go out in the order of a real drag: enter, move,
    // drop.
    QMimeData mime;
    // The payload is just the card's id. The column has to find the dragged card from that, as no
    // pointer to a widget travels with the drag.
    mime.setData(SettingsCardHead::kMimeType, id.toUtf8());
    const QPointF at(column->width() / 2.0, y);
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(column, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(column, &move);
    QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(column, &drop);
}

// Asks the accessibility interface for the name a screen reader would get, not the accessibleName
// property, so a button that is named only by its own text counts as named. A widget without an
// interface gives empty text and so counts as unnamed.
QString accessibleName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Controls a person operates: buttons, drop-downs, inputs, lists.
bool isControl(QWidget* w) {
    // The casts go to base classes: QAbstractButton takes in push buttons, tool buttons, check
    // boxes and radio buttons. Spin boxes are not listed, but the line edit inside one matches,
    // which is why the callers skip widgets with a focus proxy.
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QListWidget*>(w);
}

} // namespace

// Stands in for the web browser: the master opens addresses through this.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices finds this method by the name "open" given to setUrlHandler, so it has to
    // stay an invokable method that takes one QUrl. A rename would compile and then catch nothing.
    void open(const QUrl& url) { opened.append(url); }
};

// Each test builds its own UiHarness and opens the window on it, so stored orders and save counts
// do not carry over. What the tests do share is process-wide: the TALVORN_DATA_DIR variable and
// the https handler. A test that changes one of these sets it back at its end.
class SettingsViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The logo and the licence texts as they stand in the source tree.
        qputenv("TALVORN_DATA_DIR", qgetenv("TALVORN_SOURCE_DIR"));
    }

    void firstStartShowsDefaultOrderCollapsed() {
        UiHarness h;
        SettingsView* view = openSettingsWindow(h);
        QVERIFY(view);
        QCOMPARE(view->findChild<ScreenTitleBar*>()->title(), QStringLiteral("Einstellungen"));
        // The eleven cards in default order. The expected texts in the decoding, drop and keyboard
        // tests spell out the same ids, so a card that is added or moved has to be changed in all
        // of them.
        const QStringList order{"about",        "location",     "master_data",   "radio",
                                "loops",        "alarm",        "pronunciation", "appearance",
                                "hall_display", "exercise_day", "backup"};
        QCOMPARE(view->cardOrder(), order);
        QStringList shown;
        // cardOrder() is compared above. This loop reads the ids from the cards in the column, so
        // the list and what stands on screen are both checked. A null body() shows that a card
        // does not build its content before it is first opened.
        for (SettingsCard* card : view->column()->cards()) {
            shown << card->id();
            QVERIFY2(!card->isExpanded() && !card->body(), qPrintable(card->id()));
        }
        QCOMPARE(shown, order);
        QCOMPARE(view->card("about")->title(), QStringLiteral("Über die App & Info"));
        QCOMPARE(view->card("alarm")->title(), QStringLiteral("Hardware-Alarmierung"));

        // A tap on the head opens the card, another closes it.
        SettingsCard* about = view->card("about");
        about->head()->click();
        // isVisibleTo leaves out whether the ancestors are shown and asks only about the body
        // within its card. The second click hides the body but does not delete it, since body() is
        // still used afterwards.
        QVERIFY(about->isExpanded() && about->body()->isVisibleTo(about));
        about->head()->click();
        QVERIFY(!about->isExpanded() && !about->body()->isVisibleTo(about));
        // Opening and closing is not a change of order, so neither click may write the key.
        QVERIFY(storedOrder(h).isEmpty());
    }

    void storedOrderIsDecoded_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // Of the three stored ids "unknown" falls out, which leaves loops and about in front. The
        // nine cards not named follow in default order, from location to backup, so a card that is
        // new to the program still shows up with an older stored order.
        QTest::newRow("unknown dropped, missing appended")
            << R"(["loops","unknown","about"])"
            << "loops,about,location,master_data,radio,alarm,pronunciation,appearance,hall_display,exercise_"
               "day,backup";
        // The value is not split at its commas. What does not parse as JSON is dropped whole, so
        // loops does not move to the front and the default order stands.
        QTest::newRow("not JSON") << "loops,about"
                                  << "about,location,master_data,radio,loops,alarm,pronunciation,appearance,"
                                     "hall_display,exercise_day,backup";
    }

    void storedOrderIsDecoded() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // The value goes into the harness before the window is opened, so the view meets it as a
        // setting from an earlier run.
        UiHarness h({{kOrderKey, stored}});
        SettingsView* view = openSettingsWindow(h);
        QVERIFY(view);
        QCOMPARE(view->cardOrder().join(','), shown);
    }

    void droppedCardIsStoredOnceAndRestored() {
        UiHarness h;
        SettingsView* view = openSettingsWindow(h);
        QVERIFY(view);
        SettingsCardColumn* column = view->column();
        // Two pixels below the top of the first card is close to its upper edge, so the drop means
        // "before this card". The alarm card goes from sixth place to first and the other ten keep
        // their order.
        const int firstTop = view->card("about")->geometry().top();
        dropCard(column, "alarm", firstTop + 2);
        // The comparison is by text, so this is also the stored format: a JSON array without
        // spaces.
        const QString expected =
            R"(["alarm","about","location","master_data","radio","loops","pronunciation","appearance","hall_display","exercise_day","backup"])";
        QVERIFY(waitUntil([&] { return storedOrder(h) == expected; }));
        QCOMPARE(column->cards().first()->id(), QStringLiteral("alarm"));
        // One drop gives one save. Passing over the column with the enter and move events must not
        // store anything.
        QCOMPARE(orderSaves(h), 1);

        // A drop where the card stands already changes and stores nothing.
        dropCard(column, "alarm", view->card("alarm")->geometry().center().y() - 1);
        // That nothing was stored can only be judged once the master has dealt with what the
        // window sent. Without this step a late save would come after the count and go unnoticed.
        QVERIFY(settleWithMaster(view));
        QCOMPARE(orderSaves(h), 1);

        SettingsView* reopened = openSettingsWindow(h);
        // It has to be another view object. The first one would show the new order from its own
        // cards even if nothing had been read back from the store.
        QVERIFY(reopened && reopened != view);
        QCOMPARE(reopened->cardOrder().first(), QStringLiteral("alarm"));
        QCOMPARE(reopened->column()->cards().first()->id(), QStringLiteral("alarm"));
    }

    void keyboardMovesACard() {
        UiHarness h;
        SettingsView* view = openSettingsWindow(h);
        QVERIFY(view);
        view->window()->activateWindow();
        SettingsCardHead* head = view->card("radio")->head();
        head->setFocus();
        // The radio card stands at index 3, so one step up puts it at index 2, ahead of
        // master_data.
        QTest::keyClick(head, Qt::Key_Up, Qt::AltModifier);
        const QString up =
            R"(["about","location","radio","master_data","loops","alarm","pronunciation","appearance","hall_display","exercise_day","backup"])";
        QVERIFY(waitUntil([&] { return storedOrder(h) == up; }));
        QCOMPARE(view->column()->cards().at(2)->id(), QStringLiteral("radio"));
        // The head keeps the focus through the move, so Alt+Up can be pressed again to carry the
        // card further.
        QVERIFY(head->hasFocus());

        // The last card cannot go further down; Alt+Down on it stores nothing.
        SettingsCardHead* last = view->card("backup")->head();
        QTest::keyClick(last, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(settleWithMaster(view));
        QCOMPARE(storedOrder(h), up);
        QCOMPARE(orderSaves(h), 1);
    }

    // Tabs once round the window and collects each widget that had the focus, then goes through
    // the controls in it and asks whether each was among them. The cards are expanded first,
    // because a card that was never opened has no body and its controls would be missing from both
    // sides.
    void everyControlIsReachedByTabAndNamed() {
        UiHarness h;
        SettingsView* view = openSettingsWindow(h);
        QVERIFY(view);
        for (SettingsCard* card : view->column()->cards())
            card->setExpanded(true);
        // The hidden parts as well: the service addresses and the sheet settings.
        view->findChild<QToolButton*>("advancedToggle")->click();
        view->findChild<QCheckBox*>("sheetSwitch")->click();
        QWidget* window = view->window();
        window->activateWindow();
        // QApplication::focusWidget() gives null while no window of the program is active, so the
        // walk cannot start before this.
        QVERIFY(QTest::qWaitForWindowActive(window));
        view->card("about")->head()->setFocus();

        QSet<QWidget*> reached;
        // The walk ends when a widget comes up a second time. That is also how a control that
        // keeps Tab for itself shows: the focus stays put, the loop stops, and the controls behind
        // it count as not reached. The limit of 400 only bounds the loop.
        for (int i = 0; i < 400; ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            if (reached.contains(focus))
                break;
            reached.insert(focus);
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!isControl(w) || !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
                continue;
            // A spin box's own line edit takes the focus through the spin box.
            if (w->focusProxy())
                continue;
            // Tab enters a group of choices at its chosen member; the arrow keys move within it.
            auto* member = qobject_cast<QAbstractButton*>(w);
            // In an exclusive group it is enough that one member was reached: with three choices,
            // Tab stops at one and passes the other two. Each member still needs a name of its
            // own.
            if (member && member->group() && member->group()->exclusive()) {
                const QList<QAbstractButton*> group = member->group()->buttons();
                QVERIFY(std::any_of(group.begin(), group.end(),
                                    [&](QAbstractButton* b) { return reached.contains(b); }));
                QVERIFY(!accessibleName(w).trimmed().isEmpty());
                continue;
            }
            QVERIFY2(reached.contains(w),
                     qPrintable(w->metaObject()->className() + QStringLiteral(" ") + w->objectName() +
                                QStringLiteral(" ") + accessibleName(w)));
            QVERIFY2(!accessibleName(w).trimmed().isEmpty(),
                     qPrintable(w->metaObject()->className() + QStringLiteral(" ") + w->objectName()));
        }
    }

    // Bodies are made when a card first opens, after every head: Tab must still
    // go from a head into its own body and from there on to the next card.
    void openedCardIsNextInTabOrder() {
        UiHarness h;
        SettingsView* view = openSettingsWindow(h);
        QVERIFY(view);
        // The alarm card: drop-downs, whose lists are windows of their own, and rows added later.
        const QList<SettingsCard*> cards = view->column()->cards();
        SettingsCard* card = view->card(QStringLiteral("alarm"));
        // Alarm is at index 5 by default, so the next card is pronunciation at index 6. The check
        // on at + 1 guards the access below.
        const qsizetype at = cards.indexOf(card);
        QVERIFY(at >= 0 && at + 1 < cards.size());
        SettingsCard* next = cards[at + 1];
        // Only this card is opened. The others stay collapsed, so the stop after the last control
        // of the body has to be the next card's head.
        card->head()->click();
        QVERIFY(card->body());
        QWidget* window = view->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        card->head()->setFocus();
        QTest::keyClick(card->head(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus && card->body()->isAncestorOf(focus),
                 qPrintable(focus ? focus->metaObject()->className() : "nothing"));
        QSet<QWidget*> reached;
        // Runs until the focus leaves the body, wherever it goes; the comparison after the loop
        // decides whether that was the right place. A focus trapped in the body ends at 100 steps
        // and fails there.
        for (int i = 0; i < 100 && focus && card->body()->isAncestorOf(focus); ++i) {
            reached.insert(focus);
            QTest::keyClick(focus, Qt::Key_Tab);
            focus = QApplication::focusWidget();
        }
        QCOMPARE(focus, next->head());
        for (QWidget* w : card->body()->findChildren<QWidget*>())
            if (isControl(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
                !w->focusProxy())
                QVERIFY2(reached.contains(w),
                         qPrintable(w->objectName() + QLatin1Char(' ') + accessibleName(w)));
    }

    void aboutCardReadsVersionAndOpensItsPages() {
        UiHarness h;
        SettingsView* view = openSettingsWindow(h);
        QVERIFY(view);
        auto* about = openCard<AboutCard>(view, "about");
        QVERIFY(about);
        // The version comes from the master after the card is built, so the loading text is what
        // shows first. Reading it before any wait catches that state.
        QCOMPARE(about->versionLabel()->text(), QStringLiteral("Version: Lade..."));
        QVERIFY(waitUntil([&] { return about->versionLabel()->text() == "Version: v1.3.11 (Build 26)"; }));
        QVERIFY(!about->findChild<QLabel*>("logo")->pixmap().isNull());
        // Without a version text the build number is left out too: 26 does not appear.
        QCOMPARE(AboutCard::versionText(QString(), 26), QStringLiteral("Version unbekannt"));

        auto* stack = PageStack::of(view);
        about->findChild<QPushButton*>("licencesButton")->click();
        auto* licences = qobject_cast<LicencePage*>(stack->topPage());
        QVERIFY(licences);
        QCOMPARE(licences->findChild<QLabel*>("version")->text(),
                 QStringLiteral("Version: v1.3.11 (Build 26)"));
        const QList<LegalTexts::Component> components = LegalTexts::components();
        QCOMPARE(licences->components()->count(), components.size());
        // Every listed licence file is shipped.
        for (int row = 0; row < components.size(); ++row) {
            // The text is read straight after the row changes, so the page has to fill it within
            // that call.
            licences->components()->setCurrentRow(row);
            QVERIFY2(!licences->text()->toPlainText().contains("Lizenzdatei fehlt"),
                     qPrintable(components[row].name));
        }
        stack->pop();

        about->findChild<QPushButton*>("privacyButton")->click();
        auto* privacy = qobject_cast<DocumentPage*>(stack->topPage());
        QVERIFY(privacy);
        const QString text = privacy->browser()->toPlainText();
        for (const char* named : {"Nominatim", "Open-Meteo", "CARTO", "RainViewer", "talvorn.db", "berichte",
                                  "sicherungen", "Port 8470", "Kontakt für Kartendienste"})
            QVERIFY2(text.contains(QString::fromUtf8(named)), named);
        stack->pop();
        about->findChild<QPushButton*>("termsButton")->click();
        QVERIFY(qobject_cast<DocumentPage*>(stack->topPage()));
    }

    void aboutLinksGoThroughTheMaster() {
        UrlCatcher catcher;
        // The handler is set for the whole process and before the click, so the link reaches the
        // catcher and no browser opens.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        UiHarness h;
        SettingsView* view = openSettingsWindow(h);
        QVERIFY(view);
        auto* about = openCard<AboutCard>(view, "about");
        about->findChild<QPushButton*>("speechEngineLink")->click();
        QVERIFY(waitUntil([&] { return catcher.opened.size() == 1; }));
        QCOMPARE(catcher.opened.first().host(), QStringLiteral("github.com"));
        // The catcher is a local object and the handler is global, so the registration must end
        // before the catcher goes.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    void missingLogoShowsTheShield() {
        QTemporaryDir empty;
        qputenv("TALVORN_DATA_DIR", empty.path().toLocal8Bit());
        UiHarness h;
        SettingsView* view = openSettingsWindow(h);
        auto* about = openCard<AboutCard>(view, "about");
        QVERIFY(about);
        auto* logo = about->findChild<QLabel*>("logo");
        QVERIFY(logo->pixmap().isNull());
        QCOMPARE(logo->text(), QStringLiteral("shield"));
        // The variable outlives this test, and later windows look for their logo and texts through
        // it.
        qputenv("TALVORN_DATA_DIR", qgetenv("TALVORN_SOURCE_DIR"));
    }

    void unitManagementOpensAsAPage() {
        UiHarness h;
        SettingsView* view = openSettingsWindow(h);
        auto* card = openCard<MasterDataCard>(view, "master_data");
        QVERIFY(card);
        PageStack* stack = PageStack::of(view);
        QVERIFY(findButton(view, QStringLiteral("Fahrzeugpark verwalten")));
        findButton(view, QStringLiteral("Fahrzeugpark verwalten"))->click();
        QCOMPARE(stack->depth(), 2);
        auto* units = qobject_cast<UnitManagementView*>(stack->topPage());
        QVERIFY(units);
        findButton(units, QStringLiteral("Zurück"))->click();
        // The top page has to be the same settings view as before, not a new one, so what the user
        // had open there is still there.
        QVERIFY(waitUntil([&] { return stack->depth() == 1 && stack->topPage() == view; }));
    }
};

QTEST_MAIN(SettingsViewTest)
#include "tst_settings_view.moc"
