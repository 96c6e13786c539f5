#pragma once

#include "core/model/unit.h"
#include "ui/widgets/overlay_dialog.h"

#include <QDateTime>
#include <optional>

namespace talvorn {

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

    UnitDialog(QWidget* anchor, IncidentProvider& store, std::optional<Unit> edited);

    // The unit to save from the texts: defaults for empty fields, numbers that do
    // not read as numbers become 0 (crew) or no coordinate. A new unit gets `newId`
    // and status 2 at `now`.
    static Unit buildUnit(const Fields& fields, const std::optional<Unit>& edited, const QString& newId,
                          const QDateTime& now);
    // A coordinate as its shortest decimal text; a whole value keeps ".0".
    static QString coordinateText(double value);
    // A decimal number with a point; anything else (a comma, letters, nothing) is none.
    static std::optional<double> readCoordinate(const QString& text);

    Fields fields() const;
    TextField* field(const QString& label) const;

private:
    QCoro::Task<> save();

    IncidentProvider& m_store;
    std::optional<Unit> m_edited;
    QList<TextField*> m_fields;
    bool m_saving = false;
};

} // namespace talvorn
