// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/speech_assets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace talvorn::test {

namespace {
#ifdef Q_OS_WIN
const QString kSynthesiser = QStringLiteral("assets/tts/piper/windows/piper.exe");
#else
const QString kSynthesiser = QStringLiteral("assets/tts/piper/linux/piper");
#endif
const QString kModel = QStringLiteral("assets/tts/model/de_DE-orvik-high.onnx");
const QString kGong = QStringLiteral("assets/sounds/gong.wav");
} // namespace

SpeechAssets::SpeechAssets() {
    m_dir.setAutoRemove(true);
}

QString SpeechAssets::buildDataDir() {
    return qEnvironmentVariable("TALVORN_BUILD_DIR") + QStringLiteral("/data");
}

QString SpeechAssets::synthesiserPath() const {
    return QDir(dataDir()).filePath(kSynthesiser);
}
QString SpeechAssets::modelPath() const {
    return QDir(dataDir()).filePath(kModel);
}
QString SpeechAssets::espeakDataPath() const {
    // Derived from the synthesiser's folder, so off Windows it ends in
    // "assets/tts/piper/linux/espeak-ng-data", the same place installEspeakData fills.
    return QFileInfo(synthesiserPath()).absolutePath() + QStringLiteral("/espeak-ng-data");
}
QString SpeechAssets::gongPath() const {
    return QDir(dataDir()).filePath(kGong);
}

#ifdef Q_OS_WIN
namespace {
// Windows' QFile::link makes a shortcut (.lnk), which no program follows: copy.
// The copies may be written and deleted, whatever the build's files allow.
bool copyTree(const QString& source, const QString& target) {
    if (!QFileInfo(source).isDir()) {
        // QFile::copy does not overwrite, so an earlier copy has to go first.
        QFile::remove(target);
        return QFile::copy(source, target) &&
               QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (!QDir().mkpath(target))
        return false;
    const QDir dir(source);
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (!copyTree(dir.filePath(entry), QDir(target).filePath(entry)))
            return false;
    return true;
}
} // namespace
#endif

// Puts one file or folder of the build's data at the same relative path in the private folder,
// creating the parent folders. A source that does not exist gives false and leaves the target as
// it was.
bool SpeechAssets::linkFromBuild(const QString& relative) {
    const QString source = QDir(buildDataDir()).filePath(relative);
    const QString target = QDir(dataDir()).filePath(relative);
    if (!QFileInfo::exists(source))
        return false;
    QDir().mkpath(QFileInfo(target).absolutePath());
#ifdef Q_OS_WIN
    return copyTree(source, target);
#else
    // QFile::link fails if the name is taken. If the target is an earlier link, this removes the
    // link and not the build's file.
    QFile::remove(target);
    // The canonical path is absolute and has its own links resolved; a relative one would be
    // looked up from the link's folder.
    return QFile::link(QFileInfo(source).canonicalFilePath(), target);
#endif
}

bool SpeechAssets::installSynthesiser() {
    return linkFromBuild(kSynthesiser);
}
bool SpeechAssets::installVoice() {
    return linkFromBuild(kModel);
}
bool SpeechAssets::installGong() {
    return linkFromBuild(kGong);
}
bool SpeechAssets::installEspeakData() {
    return linkFromBuild(QFileInfo(kSynthesiser).path() + QStringLiteral("/espeak-ng-data"));
}

bool SpeechAssets::installStandIn(const QString& behaviour) {
#ifdef Q_OS_WIN
    const QString helper =
        qEnvironmentVariable("TALVORN_BUILD_DIR") + QStringLiteral("/tests/synth_stand_in.exe");
#else
    const QString helper =
        qEnvironmentVariable("TALVORN_BUILD_DIR") + QStringLiteral("/tests/synth_stand_in");
#endif
    const QString target = synthesiserPath();
    QDir().mkpath(QFileInfo(target).absolutePath());
    // After installSynthesiser the target may be a link into the build. Removing it first keeps
    // the build's file out of this and frees the name, as QFile::copy does not overwrite.
    QFile::remove(target);
    // A copy, not a link: the stand-in finds its instructions beside itself.
    if (!QFile::copy(helper, target) ||
        !QFile::setPermissions(target,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return false;
    QFile instructions(QFileInfo(target).absolutePath() + QStringLiteral("/stand_in.txt"));
    // The added newline means at least one byte is written even for an empty behaviour, so the
    // test for more than 0 fails on a write error alone. Opening with WriteOnly drops the
    // instructions of an earlier call.
    return instructions.open(QIODevice::WriteOnly) && instructions.write(behaviour.toUtf8() + '\n') > 0;
}

// Stops at the first part that fails; parts installed before it stay in place.
bool SpeechAssets::installAll() {
    return installSynthesiser() && installVoice() && installEspeakData() && installGong();
}

} // namespace talvorn::test
