// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/app/window_context.h"
#include "core/ipc/local_window_facility.h"
#include "support/temp_cache_home.h"
#include "support/temp_documents.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "ui/widgets/overlay_dialog.h"

namespace talvorn {
class AppWindow;
class CardListView;
class CardRow;
class IncidentProvider;
} // namespace talvorn

namespace talvorn::test {

// Real windows with widgets on the offscreen platform: a master AppWindow (id 0)
// with its database file in a temporary Documents folder, and sub-windows opened
// through the master's "create_window" exactly as the launcher does.
class UiHarness {
public:
    using ServicesFactory = std::function<MasterServices(WindowContext&)>;
    using RadioStickFactory = std::function<std::unique_ptr<RadioStick>(WindowContext&)>;
    // settings: stored in the master's database before the master starts (e.g. theme_mode).
    // masterServices: the master's outputs (default: none).
    // radioStick: every window's radio-stick service (default: the real one).
    // clock: every window's clock (default: the wall clock); it must outlive the harness.
    explicit UiHarness(const QList<QPair<QString, QString>>& settings = {},
                       ServicesFactory masterServices = {}, RadioStickFactory radioStick = {},
                       Clock* clock = nullptr);
    ~UiHarness();

    AppWindow& master() { return *m_master; }
    IncidentProvider& masterStore();
    LocalWindowFacility& facility() { return m_facility; }
    QString documentsDir() const { return m_documents.path(); }

    // Opens a sub-window of `type` through the launcher's request and waits until
    // its screen stands; null on failure.
    AppWindow* openSubWindow(const QString& type);
    // Opens a sub-window through the master's "create_window" with these
    // arguments (as the overview opens a workspace); null on failure.
    AppWindow* openSubWindow(const QJsonObject& arguments);
    // The open sub-window with this id, or null.
    AppWindow* subWindow(int id) const;

private:
    TempCacheHome m_cache; // before the windows, gone after them
    TempDocuments m_documents;
    LocalWindowFacility m_facility;
    AppWindow* m_master = nullptr;
};

// Spins the event loop until `condition` holds; false after `timeoutMs`.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// The visible button (any QAbstractButton, dialog actions included) of `root`'s
// window whose text, accessible name or tooltip is `label`; null if none.
QAbstractButton* findButton(const QWidget* root, const QString& label);

// The open overlay dialog of type T in the window of `anyWidget`, waited for.
template <typename T> T* waitForDialog(const QWidget* anyWidget, int timeoutMs = 3000) {
    T* found = nullptr;
    waitUntil(
        [&] {
            for (OverlayDialog* d : OverlayDialog::openDialogs(anyWidget))
                if ((found = qobject_cast<T*>(d)))
                    return true;
            return false;
        },
        timeoutMs);
    return found;
}

// True once no overlay dialog is open in the window of `anyWidget`.
bool waitForNoDialog(const QWidget* anyWidget, int timeoutMs = 3000);

// Returns once the master has handled every message the window of
// `anyWidget` sent so far: it asks the master a question, answered after
// them. A test shows that an action sent nothing (a cancelled delete, a
// refused form) by checking the master's store after this. False when the
// widget is in no window of ours.
bool settleWithMaster(const QWidget* anyWidget);

// The rows of a list screen: titles in shown order, and a row by its record
// id, scrolled into sight (null when the record is not listed).
QStringList cardTitles(const CardListView* list);
CardRow* cardRow(CardListView* list, const QString& recordId);

// Every visible text (labels, buttons, fields' placeholders excluded) under `root`.
QStringList visibleTexts(const QWidget* root);

} // namespace talvorn::test
