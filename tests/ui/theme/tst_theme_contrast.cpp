// SPDX-License-Identifier: GPL-3.0-or-later
// Readable colours in both themes, read from the themed widgets themselves:
// drop-down lists, icon buttons under the pointer, title-bar icons.
#include "core/theme/theme_provider.h"
#include "ui/settings/licence_page.h"
#include "ui/theme/app_themes.h"
#include "ui/theme/palette.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/theme_text.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>

using namespace talvorn;

namespace {

// Lowest contrast ratio accepted wherever text or an icon is checked against its ground. The upper
// bound in scrollBarsFitTheTheme is written out separately, so changing this value does not move
// it.
constexpr double kText = 4.5;

// `over` (translucent) laid on `ground`.
QColor blend(const QColor& over, const QColor& ground) {
    // Weights each channel by the alpha of `over`: white at alpha 0.25 on black gives 0.25 per
    // channel. The alpha of `ground` is ignored and the result is opaque, so `ground` has to be a
    // solid colour.
    const double a = over.alphaF();
    return QColor::fromRgbF(over.redF() * a + ground.redF() * (1 - a),
                            over.greenF() * a + ground.greenF() * (1 - a),
                            over.blueF() * a + ground.blueF() * (1 - a));
}

QString describe(const QColor& a, const QColor& b) {
    return QStringLiteral("%1 on %2: %3").arg(a.name(), b.name()).arg(AppThemes::contrast(a, b), 0, 'f', 2);
}

// Shared by the _data slots that run once per theme. The column name must stay "mode", because
// QFETCH looks it up by that string at run time.
void themes() {
    QTest::addColumn<ThemeMode>("mode");
    QTest::newRow("dark") << ThemeMode::Dark;
    QTest::newRow("light") << ThemeMode::Light;
}

} // namespace

// Qt Test runs each private slot as a test and finds its rows through the slot of the same name
// with _data appended, so the two must be renamed together. A test body runs anew for each row,
// which gives every theme its own window.
class ThemeContrastTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dropDownListsRead_data() { themes(); }
    void dropDownListsRead() {
        QFETCH(ThemeMode, mode);
        QWidget window;
        AppThemes::apply(&window, AppThemes::resolve(mode));
        auto* combo = new DropDown(&window);
        combo->addItems({QStringLiteral("Hoch"), QStringLiteral("Mittel"), QStringLiteral("Niedrig")});
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        // The popup may appear only after further events, so this keeps processing them until the
        // list is visible or the timeout ends. The grabs below need it laid out.
        QTRY_VERIFY(list->isVisible());
        const QPalette p = list->palette();
        const QColor text = p.color(QPalette::Text);
        // The ground as drawn (below the last entry), not as the palette claims.
        const QImage shot = list->viewport()->grab().toImage();
        // Counted back from the image's own size, so a 200 by 90 image is read at (198, 88). The
        // three short entries leave that corner free of glyphs.
        const QColor drawn = shot.pixelColor(shot.width() - 2, shot.height() - 2);
        QVERIFY2(AppThemes::contrast(text, drawn) >= kText, qPrintable(describe(text, drawn)));
        // Nor its frame around the list: no bands of another ground.
        const QImage frame = list->window()->grab().toImage();
        // list->window() is the popup's own top-level widget, not the test window. The second
        // pixel row at mid-width lies in the strip above the entries.
        const QColor band = frame.pixelColor(frame.width() / 2, 1);
        QVERIFY2(AppThemes::contrast(text, band) >= kText, qPrintable(describe(text, band)));
        // The selected entry is judged by its palette pair alone; no highlighted row is sampled
        // from the image.
        QVERIFY2(AppThemes::contrast(p.color(QPalette::HighlightedText), p.color(QPalette::Highlight)) >=
                     kText,
                 qPrintable(describe(p.color(QPalette::HighlightedText), p.color(QPalette::Highlight))));
        combo->hidePopup();
    }

    // The platform's own widgets on a themed page: text on the ground they draw.
    void nativeWidgetsRead_data() { themes(); }
    void nativeWidgetsRead() {
        QFETCH(ThemeMode, mode);
        QWidget window;
        AppThemes::apply(&window, AppThemes::resolve(mode));
        auto* layout = new QVBoxLayout(&window);
        auto* button = new QPushButton(QStringLiteral("Abbrechen"), &window);
        auto* check = new QCheckBox(QStringLiteral("Alarm zu fester Zeit"), &window);
        auto* date = new QDateEdit(QDate(2027, 1, 3), &window);
        date->setCalendarPopup(true);
        // Keeps the middle of the field, sampled below, at x 150 or beyond: past the short date on
        // the left and short of the drop-down button on the right.
        date->setMinimumWidth(300);
        auto* list = new QListWidget(&window);
        list->addItems({QStringLiteral("Qt 6"), QStringLiteral("SQLite")});
        // The list type is spelled out because four different pointer types give the compiler no
        // common element type to deduce.
        for (QWidget* w : std::initializer_list<QWidget*>{button, check, date, list})
            layout->addWidget(w);
        ThemeText::apply(&window);
        window.resize(400, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Renders the one widget, so `at` is in that widget's own coordinates, not the window's.
        const auto ground = [](QWidget* w, QPoint at) { return w->grab().toImage().pixelColor(at); };
        const QColor buttonText = button->palette().color(QPalette::ButtonText);
        // Eight pixels in from the left at mid-height falls inside the frame but well before the
        // centred label, so the button's fill is read rather than a glyph.
        const QColor buttonGround = ground(button, QPoint(8, button->height() / 2));
        QVERIFY2(AppThemes::contrast(buttonText, buttonGround) >= kText,
                 qPrintable(describe(buttonText, buttonGround)));

        QStyleOptionButton option;
        option.initFrom(check);
        // Where the indicator sits depends on the style, so the style is asked for it. The box is
        // left unchecked, so its centre shows the bare ground a tick would be drawn on.
        const QRect box = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
        const QColor tick = check->palette().color(QPalette::Text);
        const QColor boxGround = ground(check, box.center());
        QVERIFY2(AppThemes::contrast(tick, boxGround) >= kText, qPrintable(describe(tick, boxGround)));

        const QColor dateText = date->palette().color(QPalette::Text);
        const QColor dateGround = ground(date, QPoint(date->width() / 2, date->height() / 2));
        QVERIFY2(AppThemes::contrast(dateText, dateGround) >= kText,
                 qPrintable(describe(dateText, dateGround)));

        const QColor itemText = list->palette().color(QPalette::Text);
        const QImage items = list->viewport()->grab().toImage();
        // Two entries do not fill the list, which leaves the bottom right corner as plain ground.
        const QColor listGround = items.pixelColor(items.width() - 2, items.height() - 2);
        QVERIFY2(AppThemes::contrast(itemText, listGround) >= kText,
                 qPrintable(describe(itemText, listGround)));
    }

    // The licence page: every text of its head on the page, the list on its ground.
    void licencePageReads_data() { themes(); }
    void licencePageReads() {
        QFETCH(ThemeMode, mode);
        QWidget window;
        AppThemes::apply(&window, AppThemes::resolve(mode));
        auto* layout = new QVBoxLayout(&window);
        auto* page = new LicencePage(QStringLiteral("1.0 (Build 1)"), &window);
        layout->addWidget(page);
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shot = window.grab().toImage();
        // The search is recursive, so labels nested in other widgets are found too and then
        // skipped: only visible, non-empty labels placed directly on the page count. isVisible()
        // is true only once the window is shown.
        for (QLabel* label : page->findChildren<QLabel*>()) {
            if (label->text().isEmpty() || !label->isVisible() || label->parentWidget() != page)
                continue;
            // A label can be set to draw with a role other than WindowText, so the role it really
            // uses is looked up.
            const QColor text = label->palette().color(label->foregroundRole());
            // The shot covers the whole window, so the label's corner is mapped into window
            // coordinates first. A label at (20, 30) is sampled at (20, 31), on its left edge,
            // where glyphs are least likely.
            const QColor drawn = shot.pixelColor(label->mapTo(&window, QPoint(0, 0)) + QPoint(0, 1));
            QVERIFY2(AppThemes::contrast(text, drawn) >= kText,
                     qPrintable(label->text() + QStringLiteral(": ") + describe(text, drawn)));
        }
        auto* list = page->findChild<QListWidget*>();
        // Ends the test here if the page has no list, before the pointer is used.
        QVERIFY(list);
        const QColor itemText = list->palette().color(QPalette::Text);
        const QImage items = list->viewport()->grab().toImage();
        const QColor listGround = items.pixelColor(items.width() - 2, items.height() - 2);
        QVERIFY2(AppThemes::contrast(itemText, listGround) >= kText,
                 qPrintable(describe(itemText, listGround)));
    }

    void iconButtonsKeepTheirIconUnderThePointer_data() { themes(); }
    void iconButtonsKeepTheirIconUnderThePointer() {
        QFETCH(ThemeMode, mode);
        QWidget window;
        const ThemeColors theme = AppThemes::resolve(mode);
        AppThemes::apply(&window, theme);
        // Borrowed pointers; the window is the parent and deletes the buttons.
        QList<IconButton*> buttons;
        for (const IconButton::Tone tone :
             {IconButton::Tone::Text, IconButton::Tone::Danger, IconButton::Tone::Success}) {
            auto* b = new IconButton(QStringLiteral("delete_forever"), QStringLiteral("x"), &window);
            b->setTone(tone);
            buttons.append(b);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (IconButton* b : buttons) {
            const QColor icon = b->palette().color(QPalette::ButtonText);
            for (const QColor& ground : {theme.page, theme.card, theme.raised}) {
                // No pointer is moved: the hovered ground is computed. The hover colour is laid
                // over each ground in turn, giving nine pairs per theme from three tones and three
                // grounds.
                const QColor hovered = blend(theme.hover, ground);
                QVERIFY2(AppThemes::contrast(icon, hovered) >= kText, qPrintable(describe(icon, hovered)));
            }
        }
    }

    void scrollBarsFitTheTheme_data() { themes(); }
    void scrollBarsFitTheTheme() {
        QFETCH(ThemeMode, mode);
        const ThemeColors theme = AppThemes::resolve(mode);
        // Visible, but never the glaring white of the platform's default on a dark page.
        QVERIFY(AppThemes::contrast(theme.scrollHandle, theme.page) >= 1.5);
        // Together with the check above this keeps the ratio from 1.5 up to but not including 4.5:
        // 3.0 passes, 1.2 is too faint and 5.0 too strong. Both themes share these bounds.
        QVERIFY(AppThemes::contrast(theme.scrollHandle, theme.page) < 4.5);
    }

    // Rows go by priority, not theme, since the bar colours are looked up from the priority alone.
    void titleBarIconsRead_data() {
        QTest::addColumn<IncidentPriority>("priority");
        QTest::newRow("high") << IncidentPriority::High;
        QTest::newRow("medium") << IncidentPriority::Medium;
        QTest::newRow("low") << IncidentPriority::Low;
    }
    void titleBarIconsRead() {
        QFETCH(IncidentPriority, priority);
        const QColor bar = Palette::priorityBar(priority);
        const QColor text = Palette::priorityBarText(priority);
        QVERIFY2(AppThemes::contrast(text, bar) >= kText, qPrintable(describe(text, bar)));
        // The delete icon keeps its red on a white plate on any bar.
        const QColor plate(Qt::white);
        // Does not depend on the priority, so it gives the same result in all three rows.
        QVERIFY2(AppThemes::contrast(Palette::dangerOnPlate, plate) >= kText,
                 qPrintable(describe(Palette::dangerOnPlate, plate)));
    }

    void readableShadesAColourUntilItReads() {
        // By the WCAG formula this red reaches about 3.0 on white and 5.6 on the dark grey, so the
        // first ground calls for shading while the second already reads.
        for (const QColor& ground : {QColor(Qt::white), QColor(0x1E, 0x1E, 0x1E)}) {
            const QColor shaded = AppThemes::readable(QColor(0xE5, 0x73, 0x73), ground);
            QVERIFY2(AppThemes::contrast(shaded, ground) >= kText, qPrintable(describe(shaded, ground)));
        }
        // A colour that already reads must come back unchanged, not merely still readable.
        QCOMPARE(AppThemes::readable(Qt::black, Qt::white), QColor(Qt::black));
    }
};

// Supplies main() and creates the application object that widgets need. The moc include has to
// follow the class, because Q_OBJECT is used in a .cpp file.
QTEST_MAIN(ThemeContrastTest)
#include "tst_theme_contrast.moc"
