// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's own texts in German, from the system's installed translations.
#include "core/platform/qt_translations.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace talvorn;

class TestQtTranslations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldMenuAndButtonsSpeakGerman() {
        QVERIFY2(QtTranslations::install(*QCoreApplication::instance()),
                 "Qt's German translations are missing (qt6-translations-l10n)");
        // The text field's context menu and a standard button.
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Rückgängig"));
        QCOMPARE(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("Einf&ügen"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    }

    void aFolderWithoutThemIsNoFailure() {
        QTemporaryDir empty;
        QVERIFY(!QtTranslations::install(*QCoreApplication::instance(), empty.path()));
    }
};

QTEST_GUILESS_MAIN(TestQtTranslations)
#include "tst_qt_translations.moc"
