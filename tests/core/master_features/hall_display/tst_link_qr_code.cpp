// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/hall_display/link_qr_code.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace talvorn;

class TestLinkQrCode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What a tablet's camera reads is the link itself.
    void readsBackAsTheLink() {
        // An independent reader decodes the picture. Without it the test is skipped, not failed.
        const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (zbar.isEmpty())
            QSKIP("zbarimg (zbar-tools) is not installed");
        const QString link = QStringLiteral("http://192.168.178.20:8470/0f1e2d3c4b5a69788796a5b4c3d2e1f0/");
        const QImage code = LinkQrCode::image(link, 4);
        QVERIFY(!code.isNull());
        QCOMPARE(code.width(), code.height());
        // A QR code has a dark finder pattern in this corner, so a white pixel shows that there is
        // a margin around it.
        QCOMPARE(code.pixelColor(0, 0), QColor(Qt::white));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("link.png"));
        QVERIFY(code.save(file));
        QProcess reader;
        // With --raw the tool prints the content without the name of the code type in front, so
        // the output can be compared directly.
        reader.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), file});
        QVERIFY(reader.waitForFinished(20000));
        QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), link);
    }

    // Even the largest QR code holds fewer than 5000 characters; the answer is a null image.
    void tooLongForAQrCode() { QVERIFY(LinkQrCode::image(QString(5000, QLatin1Char('x'))).isNull()); }
};

QTEST_GUILESS_MAIN(TestLinkQrCode)
#include "tst_link_qr_code.moc"
