// SPDX-License-Identifier: GPL-3.0-or-later
// The component list against what the built programs link: a library linked
// without an entry (and so without its licence on the page, in the copyright
// file and in the installer) fails here.
#include "core/legal/legal_texts.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace talvorn;

namespace {

// Compares the libraries named in built binaries with the component list read from the source
// assets, and checks that list for completeness. The binaries are inspected with readelf, whose
// output neededLibraries() turns into names for LegalTexts::unlistedLibraries(). Both directories
// come from the environment variables TALVORN_SOURCE_DIR and TALVORN_BUILD_DIR, which must be set
// before the run. The check of the matching itself uses a small list of its own and needs neither.
QString sourceAssets() {
    return qEnvironmentVariable("TALVORN_SOURCE_DIR") + QStringLiteral("/assets");
}

QString built(const QString& relative) {
    return qEnvironmentVariable("TALVORN_BUILD_DIR") + QLatin1Char('/') + relative;
}

// The libraries a program or library names for the loader (its NEEDED entries).
QStringList neededLibraries(const QString& path) {
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("--dynamic"), QStringLiteral("--wide"), path});
    // A readelf that is absent, hangs or reports an error gives an empty list; the caller has to
    // treat that as a failure and not as "nothing linked".
    if (!readelf.waitForFinished(30000) || readelf.exitCode() != 0)
        return {};
    // Takes the name between the brackets: a line with "(NEEDED)" and "[libc.so.6]" yields
    // "libc.so.6". Other entries of the dynamic section do not match.
    static const QRegularExpression needed(QStringLiteral(R"(\(NEEDED\).*\[([^\]]+)\])"));
    QStringList out;
    for (const QString& line : QString::fromUtf8(readelf.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const auto m = needed.match(line);
        if (m.hasMatch())
            out << m.captured(1);
    }
    return out;
}

} // namespace

class ComponentListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unlistedLibrariesAreNamed_data() {
        QTest::addColumn<QStringList>("linked");
        QTest::addColumn<QStringList>("unlisted");
        QTest::newRow("a component's library") << QStringList{"libsqlite3.so.0"} << QStringList{};
        QTest::newRow("a system library") << QStringList{"libc.so.6"} << QStringList{};
        // A library linked twice is reported once, and the listed ones around it are left out.
        QTest::newRow("an unknown library, once")
            << QStringList{"libsqlite3.so.0", "libfoo.so.1", "libc.so.6", "libfoo.so.1"}
            << QStringList{"libfoo.so.1"};
        // Names are compared whole, version suffix included, so a library that moves to a new
        // major version needs its entry updated.
        QTest::newRow("a near name is not the name")
            << QStringList{"libsqlite3.so.1"} << QStringList{"libsqlite3.so.1"};
    }
    void unlistedLibrariesAreNamed() {
        QFETCH(QStringList, linked);
        QFETCH(QStringList, unlisted);
        const LegalTexts::ComponentList list{{{"SQLite", "", "", {}, {"libsqlite3.so.0"}, {}}},
                                             {"libc.so.6"}};
        QCOMPARE(LegalTexts::unlistedLibraries(linked, list), unlisted);
    }

    void everyComponentHasItsTexts() {
        const LegalTexts::ComponentList list = LegalTexts::componentList(sourceAssets());
        // Guards the loop below, which would pass without checking anything if the list could not
        // be read and came back empty.
        QVERIFY(list.components.size() > 10);
        QVERIFY(!list.systemLibraries.isEmpty());
        for (const LegalTexts::Component& c : list.components) {
            QVERIFY2(!c.usage.isEmpty() && !c.licence.isEmpty() && !c.files.isEmpty(), qPrintable(c.name));
            // QFileInfo gives size 0 for a file that does not exist, so one check covers both
            // missing and empty texts.
            for (const QString& file : c.files)
                QVERIFY2(QFileInfo(sourceAssets() + QLatin1Char('/') + file).size() > 0,
                         qPrintable(c.name + ": " + file));
        }
    }

    // The page names what ships here: Windows' run-time DLLs only on Windows.
    void pageListsThisPlatformsComponents() {
        QStringList names;
        for (const LegalTexts::Component& c : LegalTexts::components(sourceAssets()))
            names << c.name;
#ifdef Q_OS_WIN
        const bool windows = true;
#else
        const bool windows = false;
#endif
        // Compared with the flag rather than merely verified: the entry must be there on Windows
        // and must be absent elsewhere.
        QCOMPARE(names.contains(QStringLiteral("Qt SerialPort")), windows);
        QCOMPARE(names.contains(QStringLiteral("GCC-Laufzeitbibliotheken (MinGW-w64)")), windows);
        QVERIFY(names.contains(QStringLiteral("SQLite")));
        // componentList() holds the entries for all platforms, components() just those for this
        // one, so the full list must be longer.
        QVERIFY(LegalTexts::componentList(sourceAssets()).components.size() > names.size());
    }

    void everyLinkedLibraryHasAnEntry_data() {
        QTest::addColumn<QString>("binary");
        QTest::newRow("program") << built(QStringLiteral("talvorn"));
        QTest::newRow("audio engine") << built(QStringLiteral("libharnex.so"));
        QTest::newRow("synthesiser") << built(QStringLiteral("data/assets/tts/piper/linux/piper"));
    }
    void everyLinkedLibraryHasAnEntry() {
#ifndef Q_OS_LINUX
        // QSKIP leaves the test function here, so the code below is compiled on other systems but
        // not run.
        QSKIP("reads ELF files");
#endif
        QFETCH(QString, binary);
        // A binary that was not built fails the test instead of skipping it; otherwise its
        // libraries would go unchecked unnoticed.
        QVERIFY2(QFileInfo::exists(binary), qPrintable(binary + " is not built"));
        const QStringList linked = neededLibraries(binary);
        // Without this check an empty result from readelf would pass, since an empty list has no
        // unlisted libraries.
        QVERIFY2(!linked.isEmpty(), qPrintable("readelf found no libraries in " + binary));
        const QStringList unlisted =
            LegalTexts::unlistedLibraries(linked, LegalTexts::componentList(sourceAssets()));
        QVERIFY2(unlisted.isEmpty(), qPrintable("not in assets/licenses/components.json: " +
                                                unlisted.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(ComponentListTest)
#include "tst_component_list.moc"
