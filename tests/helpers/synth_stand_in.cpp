// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for the speech synthesiser in tests, on every platform: copied into
// the synthesiser's place, it does what the file "stand_in.txt" beside it says
// (one line: a behaviour, then maybe a path). It is started with the
// synthesiser's command line (--model M --output_file O --espeak_data D).
//
//   record            writes the working folder to O.cwd, the arguments one a
//                     line to O.args and standard input to O
//   fail              prints "halb", "kaputt" on standard error, exits with 3
//   swallow           reads standard input, exits with 0
//   hang              never ends
//   hang-with-pid P   writes its process id to P, never ends
//   hang-with-child P starts a copy of itself that never ends, writes that
//                     child's process id to P, waits for it
//   stdin-to F        writes standard input to F
//   copy-to-output F  reads standard input, copies F to O

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdio>
#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

QByteArray readStandardInput() {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

[[noreturn]] void hangForever() {
    for (;;)
        QThread::sleep(1000);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
#ifdef Q_OS_WIN
    // Bytes as they come: no line-end translation on the standard channels.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const QStringList args = app.arguments().mid(1);
    if (args == QStringList{QStringLiteral("--hang")})
        hangForever();

    QFile behaviourFile(QCoreApplication::applicationDirPath() + QStringLiteral("/stand_in.txt"));
    if (!behaviourFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "stand_in.txt fehlt\n");
        return 2;
    }
    const QString line = QString::fromUtf8(behaviourFile.readAll()).trimmed();
    const QString behaviour = line.section(QLatin1Char(' '), 0, 0);
    const QString path = line.section(QLatin1Char(' '), 1);
    const qsizetype outputAt = args.indexOf(QStringLiteral("--output_file"));
    const QString output = outputAt >= 0 && outputAt + 1 < args.size() ? args.at(outputAt + 1) : QString();

    if (behaviour == QLatin1String("record")) {
        const bool ok =
            writeFile(output + QStringLiteral(".cwd"), QDir::currentPath().toUtf8() + '\n') &&
            writeFile(output + QStringLiteral(".args"), args.join(QLatin1Char('\n')).toUtf8() + '\n') &&
            writeFile(output, readStandardInput());
        return ok ? 0 : 1;
    }
    if (behaviour == QLatin1String("fail")) {
        std::fputs("halb", stdout);
        std::fputs("kaputt", stderr);
        return 3;
    }
    if (behaviour == QLatin1String("swallow")) {
        readStandardInput();
        return 0;
    }
    if (behaviour == QLatin1String("hang"))
        hangForever();
    if (behaviour == QLatin1String("hang-with-pid")) {
        writeFile(path, QByteArray::number(QCoreApplication::applicationPid()) + '\n');
        hangForever();
    }
    if (behaviour == QLatin1String("hang-with-child")) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hang")});
        if (!child.waitForStarted())
            return 1;
        writeFile(path, QByteArray::number(child.processId()) + '\n');
        child.waitForFinished(-1);
        return 0;
    }
    if (behaviour == QLatin1String("stdin-to"))
        return writeFile(path, readStandardInput()) ? 0 : 1;
    if (behaviour == QLatin1String("copy-to-output")) {
        readStandardInput();
        QFile::remove(output);
        return QFile::copy(path, output) ? 0 : 1;
    }
    std::fprintf(stderr, "unbekanntes Verhalten: %s\n", qPrintable(behaviour));
    return 2;
}
