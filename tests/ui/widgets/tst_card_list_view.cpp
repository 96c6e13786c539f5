// SPDX-License-Identifier: GPL-3.0-or-later
// The model list's row widgets: only the rows in sight have one, and the
// keyboard focus stays with its record while rows move and the list scrolls.
#include "ui/widgets/card_list_view.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

using namespace talvorn;

namespace {

// Records "r0", "r1", …; shape 1 rows are taller than shape 0 rows.
QStandardItem* record(const QString& id, int shape = 0) {
    auto* item = new QStandardItem(id);
    item->setData(id, CardListView::RecordIdRole);
    item->setData(shape, CardListView::ShapeRole);
    return item;
}

struct Fixture {
    QWidget window;
    QStandardItemModel model;
    CardListView* list = nullptr;
    int created = 0;

    explicit Fixture(int rows) {
        for (int i = 0; i < rows; ++i)
            model.appendRow(record(QStringLiteral("r%1").arg(i), i % 7 == 3 ? 1 : 0));
        auto* layout = new QVBoxLayout(&window);
        list = new CardListView(QStringLiteral("Nichts"), &window);
        layout->addWidget(list);
        list->setRowFactory(
            [this] {
                ++created;
                auto* row = new QWidget;
                auto* l = new QVBoxLayout(row);
                auto* label = new QLabel(row);
                label->setObjectName(QStringLiteral("label"));
                l->addWidget(label);
                for (const char* name : {"first", "second"}) {
                    auto* b = new QPushButton(QString::fromLatin1(name), row);
                    b->setObjectName(QString::fromLatin1(name));
                    l->addWidget(b);
                }
                // Styled as the launch desk's actions: the style sheet sets the height.
                auto* extra = new QPushButton(QStringLiteral("extra"), row);
                extra->setObjectName(QStringLiteral("extra"));
                extra->setStyleSheet(QStringLiteral("QPushButton { padding: 30px; }"));
                extra->setFocusPolicy(Qt::NoFocus);
                l->addWidget(extra);
                return row;
            },
            [](QWidget* row, const QModelIndex& index) {
                // A taller shape shows a part the others hide.
                const bool tall = index.data(CardListView::ShapeRole).toInt() == 1;
                row->findChild<QLabel*>(QStringLiteral("label"))->setText(index.data().toString());
                row->findChild<QPushButton*>(QStringLiteral("extra"))->setVisible(tall);
            });
        list->setModel(&model);
        window.resize(400, 600);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("window not active");
    }
    QString shownText(QWidget* row) const { return row->findChild<QLabel*>(QStringLiteral("label"))->text(); }
    QString focusedRecord() const { return list->focusedRecordId(); }
};

} // namespace

class CardListViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyRowsInSightHaveWidgets() {
        Fixture f(2000);
        QCOMPARE(f.list->rowCount(), 2000);
        const QList<QWidget*> shown = f.list->visibleRows();
        QVERIFY(!shown.isEmpty());
        QVERIFY2(f.created < 20, qPrintable(QString::number(f.created)));
        QCOMPARE(f.shownText(shown.first()), QStringLiteral("r0"));
        QCOMPARE(shown.first()->objectName(), QStringLiteral("r0"));
        // Rows of another shape have their own height.
        QWidget* tall = f.list->rowWidget(QStringLiteral("r3"));
        QVERIFY(tall);
        QVERIFY(tall->height() > shown.first()->height());
        QCOMPARE(tall->height(), tall->sizeHint().height());
        QCOMPARE(shown.first()->height(), shown.first()->sizeHint().height());

        QWidget* last = f.list->revealRow(QStringLiteral("r1999"));
        QVERIFY(last);
        QCOMPARE(f.shownText(last), QStringLiteral("r1999"));
        QVERIFY(f.list->viewport()->rect().contains(last->geometry()));
        QVERIFY(!f.list->rowWidget(QStringLiteral("r0")));
        QVERIFY2(f.created < 20, qPrintable(QString::number(f.created)));

        // A change shows in its row; the list empties to its text.
        f.model.item(1999)->setText(QStringLiteral("neu"));
        QTRY_COMPARE(f.shownText(f.list->rowWidget(QStringLiteral("r1999"))), QStringLiteral("neu"));
        f.model.removeRows(0, 2000);
        QTRY_VERIFY(f.list->visibleRows().isEmpty());
        QVERIFY(f.list->isShowingEmptyText());
        QVERIFY(f.list->emptyLabel()->isVisible());
    }

    // Rows put in above the focused one: the focus moves with its record, to the same control.
    void focusFollowsItsRecord() {
        Fixture f(30);
        f.list->rowWidget(QStringLiteral("r2"))
            ->findChild<QPushButton*>(QStringLiteral("second"))
            ->setFocus();
        QCOMPARE(f.focusedRecord(), QStringLiteral("r2"));
        f.model.insertRow(0, record(QStringLiteral("n1")));
        f.model.insertRow(0, record(QStringLiteral("n2")));
        QTRY_COMPARE(f.list->rowWidget(QStringLiteral("r2")) ? f.list->rowOf(QStringLiteral("r2")) : -1, 4);
        QCOMPARE(f.focusedRecord(), QStringLiteral("r2"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("second"));

        // Scrolled out of sight by the wheel: the list keeps the focus, no other record takes it.
        f.list->verticalScrollBar()->setValue(f.list->verticalScrollBar()->maximum());
        QVERIFY(!f.list->rowWidget(QStringLiteral("r2")));
        QCOMPARE(QApplication::focusWidget(), f.list);
    }

    // Tab and Backtab walk every row, scrolling on past the rows in sight.
    void tabWalksEveryRow() {
        Fixture f(40);
        const int inSight = static_cast<int>(f.list->visibleRows().size());
        QVERIFY(inSight < 40);
        f.list->rowWidget(QStringLiteral("r0"))->findChild<QPushButton*>(QStringLiteral("first"))->setFocus();
        const int steps = inSight + 5;
        for (int i = 0; i < 2 * steps; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(f.focusedRecord(), QStringLiteral("r%1").arg(steps));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("first"));
        QWidget* row = f.list->rowWidget(f.focusedRecord());
        QVERIFY(f.list->viewport()->rect().contains(row->geometry()));
        for (int i = 0; i < 2 * steps; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(f.focusedRecord(), QStringLiteral("r0"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("first"));
    }
};

QTEST_MAIN(CardListViewTest)
#include "tst_card_list_view.moc"
