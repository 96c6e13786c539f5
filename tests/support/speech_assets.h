// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace talvorn::test {

// A private data folder shaped like the one beside the program ("assets/..."),
// filled piece by piece from the build tree (TALVORN_BUILD_DIR), so a test can
// leave out or replace any part of the speech installation.
class SpeechAssets {
public:
    SpeechAssets();

    bool isValid() const { return m_dir.isValid(); }
    QString dataDir() const { return m_dir.path(); }
    static QString buildDataDir();

    // Where the worker looks for the synthesiser, the voice and espeak-ng's data.
    QString synthesiserPath() const;
    QString modelPath() const;
    QString espeakDataPath() const;
    QString gongPath() const;

    bool installSynthesiser(); // the build's synthesiser
    // The test helper synth_stand_in in its place, doing what behaviour says
    // (see tests/helpers/synth_stand_in.cpp).
    bool installStandIn(const QString& behaviour);
    bool installVoice();
    bool installEspeakData();
    bool installGong();
    // All four from the build.
    bool installAll();

private:
    bool linkFromBuild(const QString& relative);

    QTemporaryDir m_dir;
};

} // namespace talvorn::test
