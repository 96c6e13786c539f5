// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/exercise_day/exercise_day.h"
#include "core/exercise_day/exercise_day_import.h"

namespace talvorn {

class IncidentProvider;

// A training day taken from a window's store, and the store as an import
// sees it; both read the lists every window holds.
namespace ExerciseDayOfStore {

ExerciseDay collect(const IncidentProvider& store, const QString& name, const QDateTime& now);
ExerciseDayImport::Current current(const IncidentProvider& store);

} // namespace ExerciseDayOfStore
} // namespace talvorn
