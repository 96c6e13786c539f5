// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/console.h"

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#include <iostream>
#include <windows.h>
#endif

namespace talvorn::Console {

#ifdef Q_OS_WIN
namespace {
// Writes text to standard output and standard error. On Windows, attaching to a console points
// both C streams at it; each write then tries the console handle directly and falls back to UTF-8
// through the C stream. Elsewhere the text goes out in the local 8-bit encoding.
void reopenStandardStreams() {
    FILE* stream = nullptr;
    freopen_s(&stream, "CONOUT$", "w", stdout);
    if (freopen_s(&stream, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), _fileno(stderr));
    std::ios::sync_with_stdio();
}

// A console shows UTF-16 as it is; a pipe or file gets UTF-8.
bool writeConsole(DWORD which, const QString& text) {
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    // GetConsoleMode fails on a pipe or file, which is how a redirected stream is told from a
    // console.
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return false;
    DWORD written = 0;
    return WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.utf16()), DWORD(text.size()), &written,
                         nullptr);
}
} // namespace

void attachToParent() {
    // A new console is made only if attaching fails and a debugger is present; otherwise the
    // streams stay untouched.
    if (AttachConsole(ATTACH_PARENT_PROCESS) || (IsDebuggerPresent() && AllocConsole()))
        reopenStandardStreams();
}

void writeOut(const QString& text) {
    if (!writeConsole(STD_OUTPUT_HANDLE, text)) {
        std::fputs(text.toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
}

void writeError(const QString& text) {
    if (!writeConsole(STD_ERROR_HANDLE, text)) {
        std::fputs(text.toUtf8().constData(), stderr);
        std::fflush(stderr);
    }
}
#else
void attachToParent() {}

void writeOut(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

void writeError(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}
#endif

} // namespace talvorn::Console
