// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/audio/native_dispatch_service.h"

#include "core/log/app_logger.h"
#include "core/platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <stdexcept>
#include <vector>

namespace talvorn {

namespace {
const QString kLoadFailed = QStringLiteral("[NativeDispatch] Fehler beim Laden der harnex.dll");
} // namespace

NativeDispatchService::NativeDispatchService(AppLogger& logger, QString libraryName)
    : m_logger(logger), m_libraryName(std::move(libraryName)) {}

NativeDispatchService::~NativeDispatchService() {
    if (m_ready && m_shutdownEngine)
        m_shutdownEngine();
    // The library stays mapped: QLibrary does not unload on destruction, and the
    // device thread must be gone before it could.
}

template <typename Fn> Fn NativeDispatchService::resolve(const char* symbol) {
    auto fn = reinterpret_cast<Fn>(m_library.resolve(symbol));
    if (!fn)
        throw std::runtime_error(QStringLiteral("Export \"%1\" fehlt in %2: %3")
                                     .arg(QString::fromLatin1(symbol), m_loadedFrom, m_library.errorString())
                                     .toStdString());
    return fn;
}

bool NativeDispatchService::load() {
    if (m_library.isLoaded())
        return true;
    // The bare name first, so the system's search order applies. Qt's dlopen does
    // not see the executable's RUNPATH, so then the program's own folder, its
    // parent for programs that live one level down (tests, benchmarks), and the
    // installed program's private library folder.
    const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    QStringList candidates{m_libraryName};
    if (!appDir.isEmpty()) {
        candidates << QDir(appDir).filePath(m_libraryName)
                   << QDir(appDir).filePath(QStringLiteral("../") + m_libraryName)
                   << QDir(AppPaths::privateLibraryDir()).filePath(m_libraryName);
        candidates.removeDuplicates();
    }
    QStringList errors;
    for (const QString& candidate : candidates) {
        m_library.setFileName(candidate);
        if (m_library.load()) {
            const QFileInfo file(m_library.fileName());
            m_loadedFrom = file.isAbsolute() ? file.canonicalFilePath() : m_library.fileName();
            m_logger.info(QStringLiteral("[NativeDispatch] Bibliothek geladen: %1").arg(m_loadedFrom));
            return true;
        }
        errors << m_library.errorString();
    }
    throw std::runtime_error(errors.join(QStringLiteral("; ")).toStdString());
}

bool NativeDispatchService::initialize() {
    if (m_ready)
        return true;
    try {
        load();
        m_initEngine = resolve<InitEngineFn>("InitEngine");
        m_pushAudioSamples = resolve<PushAudioSamplesFn>("PushAudioSamples");
        m_startAudioPlayback = resolve<BoolVoidFn>("StartAudioPlayback");
        m_stopAudioPlayback = resolve<VoidVoidFn>("StopAudioPlayback");
        m_isAudioPlaying = resolve<BoolVoidFn>("IsAudioPlaying");
        m_playedSampleCount = resolve<CountFn>("GetPlayedSampleCount");
        m_enqueuePrintJob = resolve<EnqueuePrintJobFn>("EnqueuePrintJob");
        m_shutdownEngine = resolve<VoidVoidFn>("ShutdownEngine");
        m_ready = m_initEngine(kSampleRate, kChannels);
        if (m_ready)
            m_logger.info(QStringLiteral("[NativeDispatch] harnex.dll erfolgreich initialisiert."));
        else
            m_logger.error(QStringLiteral("[NativeDispatch] InitEngine in C++ fehlgeschlagen."));
    } catch (const std::exception& e) {
        m_ready = false;
        m_logger.error(kLoadFailed, QString::fromUtf8(e.what()));
    }
    return m_ready;
}

uint64_t NativeDispatchService::pushAudioSamples(const QVector<qint16>& samples) {
    if (!m_ready)
        return 0;
    // A buffer of our own for the call: the engine copies, we free at once.
    std::vector<int16_t> buffer(static_cast<size_t>(samples.size()), 0);
    std::copy(samples.cbegin(), samples.cend(), buffer.begin());
    return m_pushAudioSamples(buffer.data(), static_cast<uint64_t>(buffer.size()));
}

bool NativeDispatchService::startAudioPlayback() {
    if (!m_ready)
        return false;
    return m_startAudioPlayback();
}

void NativeDispatchService::stopAudioPlayback() {
    if (!m_ready)
        return;
    m_stopAudioPlayback();
}

bool NativeDispatchService::isAudioPlaying() {
    if (!m_ready)
        return false;
    return m_isAudioPlaying();
}

} // namespace talvorn

namespace talvorn {

uint64_t NativeDispatchService::playedSampleCount() {
    if (!m_ready)
        return 0;
    return m_playedSampleCount();
}

} // namespace talvorn
