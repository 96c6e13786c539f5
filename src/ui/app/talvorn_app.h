// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace talvorn {

class WindowContext;

// The root view of a window: the launcher in the master, the screen of the
// window type in a sub-window.
namespace TalvornApp {
QWidget* build(WindowContext& context, QWidget* parent);
QWidget* buildSubWindowHome(WindowContext& context, QWidget* parent);
} // namespace TalvornApp

} // namespace talvorn
