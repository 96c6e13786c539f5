// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/unit.h"
#include "ui/widgets/overlay_dialog.h"

#include <QDateTime>
#include <optional>

namespace talvorn {

class Clock;
class IncidentProvider;
class TextField;

// Creates a unit or edits one: call sign, type, crew, position and pager loop.
class UnitDialog : public OverlayDialog {
    Q_OBJECT
public:
    // The dialog's seven texts as typed.
    struct Fields {
        QString callsign;
        QString vehicleType;
        QString total;
        QString agt;
        QString latitude;
        QString longitude;
        QString pagerLoop;
    };

    // A new unit's status time is read from `clock`.
    UnitDialog(QWidget* anchor, IncidentProvider& store, const Clock& clock, std::optional<Unit> edited);

    // The unit to save from the texts (checked before): defaults for empty fields,
    // 0 for empty crew numbers, no coordinate for an empty one. A new unit gets
    // `newId` and status 2 at `now`.
    static Unit buildUnit(const Fields& fields, const std::optional<Unit>& edited, const QString& newId,
                          const QDateTime& now);
    // A coordinate as its shortest decimal text; a whole value keeps ".0".
    static QString coordinateText(double value);
    // A decimal number with a point or a decimal comma; anything else is none.
    static std::optional<double> readCoordinate(const QString& text);
    // The German message under a coordinate field, empty when it reads as a
    // number within ±`limit` or is empty.
    static QString coordinateError(const QString& text, double limit);
    // The message under "davon AGT": not a whole number from 0, or more than the total.
    static QString crewError(const QString& total, const QString& agt);

    Fields fields() const;
    TextField* field(const QString& label) const;

private:
    QCoro::Task<> save();
    // True when every field is fine; refused ones show their message.
    bool validateAll();
    // A call sign that another unit has already is worth a note, not a refusal.
    void noticeTakenCallsign();

    IncidentProvider& m_store;
    const Clock& m_clock;
    std::optional<Unit> m_edited;
    QList<TextField*> m_fields;
    bool m_saving = false;
};

} // namespace talvorn
