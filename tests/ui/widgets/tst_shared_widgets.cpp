// SPDX-License-Identifier: GPL-3.0-or-later
// The shared widgets that every screen builds on: dialogs, segmented control,
// search field, snack bar, check lists and card rows.
#include "core/async/detached.h"
#include "ui/theme/app_themes.h"
#include "ui/widgets/address_candidate_dialog.h"
#include "ui/widgets/card_row.h"
#include "ui/widgets/check_list_dialog.h"
#include "ui/widgets/check_row.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/enter_activation.h"
#include "ui/widgets/fit_label.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/key_commands.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/title_search_field.h"
#include "ui/widgets/wheel_guard.h"
#include "ui/widgets/wrap_text.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <memory>
#include <optional>
#include <tuple>

using namespace talvorn;

// Drives the widgets with synthetic clicks, keys and wheel events and checks the signals, focus
// and accessible texts that result. Tests that need a live window get one from window(), themed,
// shown and activated because keyboard focus depends on it; their widgets are its children and go
// with it at the end of the test. Signal spies are attached before the action they count, so a
// missing signal and a doubled one both show. Dialog tests open the dialog first, then act on it,
// and read its result from the finished signal.
class SharedWidgetsTest : public QObject {
    Q_OBJECT

private:
    // The caller owns the window and, through it, the widgets parented to it; resetting the
    // pointer destroys them together, which one dialog test uses.
    std::unique_ptr<QWidget> window() {
        auto w = std::make_unique<QWidget>();
        w->resize(900, 600);
        AppThemes::apply(w.get(), AppThemes::lightTheme());
        w->show();
        w->activateWindow();
        // A window that does not become active gives only a warning; the test goes on and its own
        // focus checks decide.
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }

private Q_SLOTS:
    // A wheel over a field without focus scrolls the page and leaves the value;
    // with the focus the field takes the wheel.
    void wheelChangesOnlyTheFocusedField_data() {
        QTest::addColumn<QString>("kind");
        // The kind selects the branch that builds the field; whatever is neither "combo" nor
        // "spin" becomes the date field.
        QTest::newRow("drop-down") << "combo";
        QTest::newRow("number field") << "spin";
        QTest::newRow("date field") << "date";
    }

    void wheelChangesOnlyTheFocusedField() {
        QFETCH(QString, kind);
        WheelGuard::install();
        auto w = window();
        auto* layout = new QVBoxLayout(w.get());
        auto* scroll = new QScrollArea(w.get());
        layout->addWidget(scroll);
        auto* page = new QWidget;
        // Far taller than the 600 pixel window, so the scroll area has somewhere to scroll.
        page->setMinimumHeight(3000);
        auto* pageLayout = new QVBoxLayout(page);
        // A place for the focus to rest while the field under test is without it.
        auto* other = new QLineEdit(page);
        pageLayout->addWidget(other);
        QWidget* field = nullptr;
        // Hides the type of the field, so the steps below are the same for all three.
        std::function<QString()> value;
        if (kind == QLatin1String("combo")) {
            auto* box = new QComboBox(page);
            box->addItems(
                {QStringLiteral("Kanal 401"), QStringLiteral("Kanal 402"), QStringLiteral("Kanal 403")});
            // The middle entry leaves room for a step in either direction; at the end of the list
            // a working wheel could leave the value as it was.
            box->setCurrentIndex(1);
            value = [box] { return box->currentText(); };
            field = box;
        } else if (kind == QLatin1String("spin")) {
            auto* spin = new QSpinBox(page);
            spin->setValue(5);
            value = [spin] { return spin->text(); };
            field = spin;
        } else {
            // Mid-year and mid-month: whichever section the locale puts first can step down.
            auto* date = new QDateEdit(QDate(2027, 6, 15), page);
            value = [date] { return date->text(); };
            field = date;
        }
        pageLayout->addWidget(field);
        pageLayout->addStretch(1);
        scroll->setWidget(page);
        QTRY_VERIFY(field->isVisible());
        // Qt gives these fields Qt::WheelFocus by default. Qt::StrongFocus leaves the wheel out;
        // otherwise turning it over a field would focus the field first and then change it.
        QCOMPARE(field->focusPolicy(), Qt::StrongFocus);
        const QString before = value();
        const auto wheelOver = [&](QWidget* target) {
            const QPointF at = QPointF(target->rect().center());
            // A vertical delta of -120 is one notch down: it scrolls the page down or steps the
            // field.
            QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&wheel); // as from the mouse
            QApplication::sendEvent(target, &wheel);
        };

        other->setFocus();
        wheelOver(field);
        QCOMPARE(value(), before);
        QVERIFY(!field->hasFocus());
        // The field did not swallow the wheel: the scroll area received it and moved.
        QVERIFY(scroll->verticalScrollBar()->value() > 0);

        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        wheelOver(field);
        // The same event now changes the value. Which way it steps is left open, as that differs
        // between the kinds of field.
        QVERIFY(value() != before);
    }

    void dialogDismissal_data() {
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<bool>("byClick");
        // The four rows combine both settings with both ways of leaving the dialog.
        QTest::newRow("dismissible, click beside") << true << true;
        QTest::newRow("dismissible, Escape") << true << false;
        QTest::newRow("non-dismissible, click beside") << false << true;
        QTest::newRow("non-dismissible, Escape") << false << false;
    }

    void dialogDismissal() {
        QFETCH(bool, dismissible);
        QFETCH(bool, byClick);
        auto w = window();
        ConfirmDialog::Options o;
        o.title = QStringLiteral("Frage");
        o.message = QStringLiteral("Wirklich?");
        o.cancelText = QStringLiteral("Abbrechen");
        o.confirmText = QStringLiteral("Ja");
        o.dismissible = dismissible;
        auto* dialog = new ConfirmDialog(w.get(), o);
        // Attached before open(), so that no early result is missed.
        QSignalSpy finished(dialog, &OverlayDialog::finished);
        dialog->open();
        QVERIFY(dialog->isVisible());
        // The click goes to the dialog widget itself, near its corner and away from its buttons.
        // Escape goes to whatever has the focus, as a real key would.
        if (byClick)
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Read without waiting, so a dismissal has to report its result during the event.
        QCOMPARE(finished.size(), dismissible ? 1 : 0);
        if (dismissible) {
            QCOMPARE(finished.first().first().toInt(), int(OverlayDialog::Rejected));
            // The dialog has already ended here, so its buttons must not be used any more.
            return;
        }
        // Only its own actions close it.
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // A count of one also shows that the attempt before it reported nothing.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), int(OverlayDialog::Accepted));
    }

    // The address hits: the list has the focus, arrows move, Enter and a double
    // click take the row, Escape takes none; rows are named with their kind.
    void addressCandidates_data() {
        QTest::addColumn<QString>("how");
        // Index into the hits, which stand in the list in the same order.
        QTest::addColumn<int>("chosen"); // -1: none
        QTest::newRow("Enter on the first") << "enter" << 0;
        QTest::newRow("Down, Down, Up, Enter") << "arrows" << 1;
        QTest::newRow("double click on the third") << "double" << 2;
        QTest::newRow("Escape") << "escape" << -1;
    }
    void addressCandidates() {
        QFETCH(QString, how);
        QFETCH(int, chosen);
        auto w = window();
        QList<GeocodedPlace> hits;
        for (const auto& [name, cls, type] :
             {std::tuple{"Markt 1, Erfurt", "place", "house"},
              std::tuple{"Markt, Gotha", "highway", "pedestrian"}, std::tuple{"Markt", "place", "village"}}) {
            GeocodedPlace p;
            p.displayName = QString::fromUtf8(name);
            p.placeClass = QString::fromUtf8(cls);
            p.placeType = QString::fromUtf8(type);
            // The size is read before the append, so the hits get latitudes 50, 51 and 52 and can
            // be told apart.
            p.latitude = 50.0 + hits.size();
            hits.append(p);
        }
        auto* dialog = new AddressCandidateDialog(w.get(), QStringLiteral("Markt"), hits);
        std::optional<GeocodedPlace> taken;
        bool ended = false;
        connect(dialog, &OverlayDialog::finished, this, [&](int) {
            // The choice is read inside the signal handler, while the dialog still exists; the
            // checks below use only this copy.
            taken = dialog->chosen();
            ended = true;
        });
        dialog->open();
        QListWidget* list = dialog->list();
        // Keys reach the list only once it has the focus, and no click is made to give it that.
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == list; }));
        // The shown text puts the kind on a second line, while the accessible text puts it in
        // front, so that a listener hears it before the name.
        QCOMPARE(list->item(0)->text(), QStringLiteral("Markt 1, Erfurt\nHausnummer"));
        QCOMPARE(list->item(2)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("Ort: Markt"));
        QCOMPARE(list->accessibleName(), QStringLiteral("Adressvorschläge"));
        if (how == QLatin1String("arrows")) {
            // From the first row the keys go 0, 1, 2 and back to 1. The step back shows that both
            // directions work.
            for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
                QTest::keyClick(list, key);
        }
        if (how == QLatin1String("double")) {
            const QRect row = list->visualItemRect(list->item(2));
            QVERIFY2(list->viewport()->rect().contains(row.center()), "the third row is in sight");
            // Item rectangles are in viewport coordinates, so the mouse events go to the viewport
            // and not to the list.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
            QCOMPARE(list->currentRow(), 2);
            QVERIFY(!ended); // one click only marks the row
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        } else {
            QTest::keyClick(list, how == QLatin1String("escape") ? Qt::Key_Escape : Qt::Key_Return);
        }
        QVERIFY(QTest::qWaitFor([&] { return ended; }));
        // For Escape the handler must have run and found nothing chosen: -1 stands for an empty
        // result.
        QCOMPARE(taken.has_value(), chosen >= 0);
        if (chosen >= 0)
            QCOMPARE(taken->displayName, hits.at(chosen).displayName);
    }

    void dialogKeepsTabInsideAndAnswersRejectedWhenDestroyed() {
        auto w = window();
        // A visible field outside the dialog that Tab would reach if the dialog let the focus out.
        auto* outside = new QLineEdit(w.get());
        outside->show();
        ConfirmDialog::Options o;
        o.title = QStringLiteral("Frage");
        o.cancelText = QStringLiteral("Abbrechen");
        o.confirmText = QStringLiteral("Ja");
        auto* dialog = new ConfirmDialog(w.get(), o);
        QSignalSpy finished(dialog, &OverlayDialog::finished);
        dialog->open();
        QCOMPARE(QApplication::focusWidget(), dialog->cancelButton());
        // With two buttons, four presses go round twice, so the step from the last button back to
        // the first is covered too.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() == dialog->cancelButton() ||
                    QApplication::focusWidget() == dialog->confirmButton());
        }
        // Deleted without an answer. The spy keeps its own record of the signal, so it can still
        // be read after the dialog is gone.
        delete dialog;
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), int(OverlayDialog::Rejected));
    }

    // A window closed under an open dialog: the screen's coroutine still ends.
    void awaitedDialogDestroyedOpenResumesItsCaller() {
        auto w = window();
        ConfirmDialog::Options o;
        o.title = QStringLiteral("Frage");
        o.cancelText = QStringLiteral("Abbrechen");
        o.confirmText = QStringLiteral("Ja");
        // Empty means that the coroutine has not ended; a value is its answer. The shared pointer
        // lets the coroutine write there whatever has become of the test's locals.
        auto answer = std::make_shared<std::optional<bool>>();
        // The lambda takes parameters and captures nothing: its closure is a temporary that dies
        // with this statement, while the parameters are copied into the coroutine's frame and last
        // until it ends.
        startDetached([](QWidget* anchor, ConfirmDialog::Options options,
                         std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
            *out = co_await ConfirmDialog::ask(anchor, options);
        }(w.get(), o, answer));
        // Waits until the dialog is open; otherwise the window would be destroyed before there was
        // anything to await.
        QTRY_COMPARE(OverlayDialog::openDialogs(w.get()).size(), 1);
        w.reset();
        QTRY_VERIFY(answer->has_value());
        // A destroyed dialog answers like a declined one.
        QCOMPARE(**answer, false);
    }

    void segmentedControlKeepsExactlyOneSelected() {
        auto w = window();
        auto* c = new SegmentedControl(w.get());
        c->addSegment(QStringLiteral("A"));
        c->addSegment(QStringLiteral("B"));
        c->addSegment(QStringLiteral("C"));
        c->show();
        QSignalSpy changed(c, &SegmentedControl::currentChanged);
        // The first segment is selected by being added, without a click.
        QCOMPARE(c->currentIndex(), 0);
        QTest::mouseClick(c->segment(2), Qt::LeftButton);
        // A second click on the selected segment must neither deselect it nor signal again, hence
        // the count of one below.
        QTest::mouseClick(c->segment(2), Qt::LeftButton);
        QCOMPARE(c->currentIndex(), 2);
        QCOMPARE(changed.size(), 1);
        int checked = 0;
        for (int i = 0; i < c->count(); ++i)
            checked += c->segment(i)->isChecked() ? 1 : 0;
        // Counted over the buttons themselves, since currentIndex() alone would not show a second
        // one left checked.
        QCOMPARE(checked, 1);
    }

    void searchFieldClearButtonFollowsText() {
        auto w = window();
        auto* f = new TitleSearchField(QStringLiteral("Suche..."), w.get());
        f->show();
        // isVisible() also depends on the parents, so the field is shown first; otherwise this
        // check would pass for the wrong reason.
        QVERIFY(!f->clearButton()->isVisible());
        QTest::keyClicks(f->lineEdit(), QStringLiteral("hlf"));
        QVERIFY(f->clearButton()->isVisible());
        QTest::mouseClick(f->clearButton(), Qt::LeftButton);
        QCOMPARE(f->text(), QString());
        QVERIFY(!f->clearButton()->isVisible());
        // The hint text doubles as the accessible name, which remains when typing hides the hint.
        QCOMPARE(f->lineEdit()->accessibleName(), QStringLiteral("Suche..."));
    }

    void snackBarReplacesTheShownMessage() {
        auto w = window();
        SnackBar::show(w.get(), QStringLiteral("eins"));
        SnackBar::show(w.get(), QStringLiteral("zwei"));
        // Objects released with deleteLater() stay children until their deferred delete is
        // handled, so this is forced before counting.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w->findChildren<SnackBar*>().size(), 1);
        QCOMPARE(SnackBar::current(w.get())->text(), QStringLiteral("zwei"));
    }

    void checkListKeepsTickingOrder() {
        auto w = window();
        const QList<CheckListDialog::Item> items{
            {QStringLiteral("a"), QStringLiteral("A"), {}},
            {QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("sub")},
            {QStringLiteral("c"), QStringLiteral("C"), {}}};
        auto* d = new CheckListDialog(w.get(), QStringLiteral("Auswahl"), items, {QStringLiteral("b")},
                                      QStringLiteral("leer"), QStringLiteral("Fertig"));
        d->open();
        QVERIFY(d->rows()[1]->isChecked());
        // Starting from b, the clicks give b c, then b c a, then c a when b is unticked, and c a b
        // when it is ticked again. A row ticked anew goes to the end and not back to its old
        // place.
        QTest::mouseClick(d->rows()[2], Qt::LeftButton);
        QTest::mouseClick(d->rows()[0], Qt::LeftButton);
        QTest::mouseClick(d->rows()[1], Qt::LeftButton);
        QTest::mouseClick(d->rows()[1], Qt::LeftButton);
        QCOMPARE(d->selectedIds(), (QStringList{"c", "a", "b"}));
        QCOMPARE(d->rows()[1]->accessibleDescription(), QStringLiteral("sub"));
    }

    // Enter presses the focused button as Space does; in a field it stays the
    // field's key. Escape goes back from a pushed page, not from the root.
    void enterPressesAndEscapeGoesBack() {
        EnterActivation::install();
        auto w = window();
        auto* layout = new QVBoxLayout(w.get());
        auto* stack = new PageStack(w.get());
        layout->addWidget(stack);
        auto* root = new QWidget;
        auto* rootLayout = new QVBoxLayout(root);
        auto* button = new QPushButton(QStringLiteral("Weiter"), root);
        auto* toggle = new IconButton(QStringLiteral("add"), QStringLiteral("Hinzufügen"), root);
        auto* field = new QLineEdit(root);
        rootLayout->addWidget(button);
        rootLayout->addWidget(toggle);
        rootLayout->addWidget(field);
        stack->push(root);
        QSignalSpy pressed(button, &QAbstractButton::clicked);
        QSignalSpy toolPressed(toggle, &QAbstractButton::clicked);
        QSignalSpy returned(field, &QLineEdit::returnPressed);
        QTRY_VERIFY(button->isVisible());
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        // Retried because the click may come a little after the key.
        QTRY_COMPARE(pressed.size(), 1);
        toggle->setFocus();
        // The Enter key of the number pad is a key code of its own, apart from Qt::Key_Return, and
        // carries the keypad modifier.
        QTest::keyClick(toggle, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(toolPressed.size(), 1);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(returned.size(), 1);
        // The button's count is still one: Enter in the field pressed nothing beside it.
        QCOMPARE(pressed.size(), 1);

        QTest::keyClick(field, Qt::Key_Escape);
        // The root is the only page, so Escape leaves it in place.
        QCOMPARE(stack->depth(), 1);
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        auto* inner = new QLineEdit(page);
        pageLayout->addWidget(inner);
        stack->push(page);
        QCOMPARE(stack->depth(), 2);
        // A field on a page not yet shown cannot take the focus, and the Escape below is meant to
        // start from inside one.
        QTRY_VERIFY(inner->isVisible());
        inner->setFocus();
        QTest::keyClick(inner, Qt::Key_Escape);
        QCOMPARE(stack->depth(), 1);
    }

    // Call signs are told apart by their ends: shown whole on two lines or in a
    // smaller font; cut only when even that fails, the whole text still its name.
    void fitLabelShowsTheWholeCallSign_data() {
        QTest::addColumn<QString>("callsign");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short") << "HLF 1" << false;
        QTest::newRow("two words, two lines") << "Florian Erfurt 1-HLF20-1 Wache Nord" << false;
        QTest::newRow("one long word") << "FlorianErfurtHLF20WacheNordOst1" << false;
        // A single word of 300 letters cannot fit 180 pixels on two lines, so this is the row
        // where cutting is allowed.
        QTest::newRow("300 characters") << QString(300, QLatin1Char('F')) << true;
    }
    void fitLabelShowsTheWholeCallSign() {
        QFETCH(QString, callsign);
        QFETCH(bool, elided);
        FitLabel label(callsign, 15, 12, 2);
        const FitLabel::Fit fit = label.fitFor(180);
        QCOMPARE(fit.elided, elided);
        QVERIFY(fit.lines.size() <= 2);
        // A break at a space drops that space, so both sides are compared without spaces; what is
        // left must match letter for letter.
        if (!elided)
            QCOMPARE(fit.lines.join(QString()).remove(QLatin1Char(' ')),
                     QString(callsign).remove(QLatin1Char(' ')));
        // Holds for the cut text too: name and tooltip keep the full call sign when the label
        // cannot show it.
        QCOMPARE(label.accessibleName(), callsign);
        QCOMPARE(label.toolTip(), callsign);
        // Never wider than it is given.
        QVERIFY(label.minimumSizeHint().width() <= 180);
    }

    // A word that fits only in a smaller font is set smaller, not broken in two.
    void fitLabelShrinksBeforeBreakingAWord() {
        const QString callsign = QStringLiteral("Florian Velmsdorf 1/33-1");
        FitLabel label(callsign, 15, 12, 3);
        QFont small = label.font();
        small.setPixelSize(13);
        // The width is measured from the real font: the longest word fits at 13 pixels with 2 to
        // spare. Fixed numbers would depend on the fonts installed.
        const int width = QFontMetrics(small).horizontalAdvance(QStringLiteral("Velmsdorf")) + 2;
        const FitLabel::Fit fit = label.fitFor(width);
        QVERIFY(!fit.elided);
        QVERIFY2(fit.pixelSize < 15, qPrintable(fit.lines.join('|')));
        // Looks for a whole line equal to the word, so a word split over two lines fails here.
        QVERIFY2(fit.lines.contains(QStringLiteral("Velmsdorf")), qPrintable(fit.lines.join('|')));
    }

    void wrapTextBreaksLongRunsOnly() {
        // Ordinary words pass through unchanged, without invisible characters.
        QCOMPARE(WrapText::breakable(QStringLiteral("B3 Wohnungsbrand")), QStringLiteral("B3 Wohnungsbrand"));
        const QString run(40, QLatin1Char('W'));
        const QString broken = WrapText::breakable(run);
        // U+200B is the zero-width space, a place where a line may break without anything being
        // shown. The 40 letters get two of them.
        QCOMPARE(broken.count(QChar(0x200B)), 2);
        QCOMPARE(QString(broken).remove(QChar(0x200B)), run);
        QLabel label;
        WrapText::set(&label, run);
        // The accessible name is the text as given, without the break marks, so it can be read out
        // and compared.
        QCOMPARE(label.accessibleName(), run);
    }

    void cardRowIsAButtonOnlyWhenClickable() {
        auto w = window();
        auto* row = new CardRow(w.get());
        row->setTitle(QStringLiteral("B2 - 2025-001"));
        row->resize(500, 80);
        row->show();
        QSignalSpy clicked(row, &QAbstractButton::clicked);
        // The same interface object is asked again after setClickable(), so its role and actions
        // must follow the row's current state.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(row);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("B2 - 2025-001"));
        // Goes through the accessibility action instead of the mouse; it must lead to the same
        // clicked signal.
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.size(), 1);

        row->setClickable(false);
        QCOMPARE(iface->role(), QAccessible::ListItem);
        QVERIFY(!iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(100, 40));
        // Still one: the mouse click on the row that is no longer clickable added nothing.
        QCOMPARE(clicked.size(), 1);
    }

    // A key runs its command unless a text field types it, a dialog is open or
    // the screen is not shown; Ctrl combinations reach past text fields.
    void keyCommandsDispatch() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* screen = new QWidget(&window);
        auto* field = new QLineEdit(screen);
        auto* button = new QPushButton(QStringLiteral("x"), screen);
        auto* screenLayout = new QVBoxLayout(screen);
        screenLayout->addWidget(field);
        screenLayout->addWidget(button);
        layout->addWidget(screen);
        QStringList ran;
        auto* keys = new KeyCommands(screen);
        keys->add(QKeyCombination(Qt::Key_3), [&] { ran << QStringLiteral("3"); });
        keys->add(QKeyCombination(Qt::ControlModifier, Qt::Key_L), [&] { ran << QStringLiteral("Ctrl+L"); });
        window.show();

        QTest::keyClick(button, Qt::Key_3);
        QTest::keyClick(field, Qt::Key_3);
        // The digit was typed into the field, so the command for the same key must not have run as
        // well.
        QCOMPARE(field->text(), QStringLiteral("3"));
        QTest::keyClick(field, Qt::Key_L, Qt::ControlModifier);
        QTest::keyClick(button, Qt::Key_3, Qt::KeypadModifier);
        // The three runs come from the button, from Ctrl+L in the field and from the number pad,
        // whose modifier does not stop the match. The digit typed in the field is missing.
        QCOMPARE(ran, QStringList({"3", "Ctrl+L", "3"}));

        auto* dialog = new ConfirmDialog(&window, {});
        dialog->open();
        // Sent straight to the button under the dialog, so it is the open dialog that holds the
        // command back, not the focus.
        QTest::keyClick(button, Qt::Key_3);
        QCOMPARE(ran.size(), 3);
        dialog->done(OverlayDialog::Rejected);
        // The dialog must be gone from the list before the next step, or it would still be the
        // reason that the key does nothing.
        QTRY_VERIFY(OverlayDialog::openDialogs(&window).isEmpty());

        screen->hide();
        // The key goes to the window because the screen with its button is hidden; the count must
        // stay at three.
        QTest::keyClick(&window, Qt::Key_3);
        QCOMPARE(ran.size(), 3);
        screen->show();
        // F1 was not registered above; the KeyCommands object brings it along and opens its own
        // dialog.
        QTest::keyClick(button, Qt::Key_F1);
        QTRY_COMPARE(OverlayDialog::openDialogs(&window).size(), 1);
        QCOMPARE(OverlayDialog::openDialogs(&window).first()->title(), QStringLiteral("Tastenkürzel"));
    }
};

QTEST_MAIN(SharedWidgetsTest)
#include "tst_shared_widgets.moc"
