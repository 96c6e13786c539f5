// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/units/unit_dialog.h"

#include "core/async/detached.h"
#include "core/platform/clock.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/widgets/text_field.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>
#include <cmath>

namespace talvorn {

namespace {
// Builds the form for a new or an existing unit and hands the result to the store. The constructor
// creates seven text fields, gives four of them checks and fills them from the edited unit if
// there is one. Saving then runs in a fixed order: validateAll() refuses bad text, fields()
// collects the raw strings, buildUnit() turns them into a unit and save() awaits the store. The
// static helpers work on plain strings, so field checks and unit building share the same parsing.
// m_fields ties these steps together by position, and m_saving keeps a second save from starting
// while one is pending.
const char* const kTitleNew = "Neues Fahrzeug anlegen";
const char* const kTitleEdit = "Fahrzeug bearbeiten";
const char* const kCallsign = "Funkrufname";
const char* const kVehicleType = "Fahrzeugtyp";
const char* const kTotal = "Gesamt";
const char* const kAgt = "davon AGT";
const char* const kLatitude = "Latitude";
const char* const kLongitude = "Longitude";
const char* const kPagerLoop = "Pager-Schleife (RIC)";
const char* const kCancel = "Abbrechen";
const char* const kSave = "Speichern";
const char* const kDefaultCallsign = "Unbekannt";
const char* const kDefaultVehicleType = "KFZ";
const char* const kNotWholeNumber = "Bitte eine ganze Zahl ab 0 eingeben.";
const char* const kMoreAgtThanTotal = "Nicht mehr als Gesamt (%1).";
const char* const kCoordinateRange = "Bitte eine Zahl zwischen %1 und %2 eingeben (z. B. 50,97).";
const char* const kCallsignTaken = "Dieser Funkrufname ist bereits vergeben.";

// Crew numbers: empty is 0; anything but a whole number from 0 is none.
std::optional<int> crewNumber(const QString& text) {
    // An empty text gives 0 and " 12 " gives 12, while "-1", "3.5" and a number too large for an
    // int give none.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int value = QLocale::c().toInt(t, &ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

// Merges "refused" with 0, so it is only meant for text that has passed the checks; save() runs
// validateAll() before buildUnit() gets here.
int wholeNumber(const QString& text) {
    return crewNumber(text).value_or(0);
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}
} // namespace

UnitDialog::UnitDialog(QWidget* anchor, IncidentProvider& store, const Clock& clock,
                       std::optional<Unit> edited)
    : OverlayDialog(anchor), m_store(store), m_clock(clock), m_edited(std::move(edited)) {
    setTitle(m_edited ? S(kTitleEdit) : S(kTitleNew));
    setContentWidth(420);

    auto* callsign = new TextField(S(kCallsign), {}, 1, contentWidget());
    auto* type = new TextField(S(kVehicleType), {}, 1, contentWidget());
    auto* total = new TextField(S(kTotal), {}, 1, contentWidget());
    auto* agt = new TextField(S(kAgt), {}, 1, contentWidget());
    auto* latitude = new TextField(S(kLatitude), {}, 1, contentWidget());
    auto* longitude = new TextField(S(kLongitude), {}, 1, contentWidget());
    auto* pager = new TextField(S(kPagerLoop), {}, 1, contentWidget());
    // The order is relied on by index: fields() maps it onto the members of Fields,
    // noticeTakenCallsign() reads entry 0, and save() focuses the first refused field in this
    // order. The list must be filled before the call sign signal is connected below.
    m_fields = {callsign, type, total, agt, latitude, longitude, pager};
    // This is only a hint for on-screen keyboards and filters nothing. Letters can still arrive,
    // so the validators below have to refuse them.
    for (TextField* f : {total, agt, latitude, longitude, pager})
        f->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    total->setValidator([](const QString& t) { return crewNumber(t) ? QString() : S(kNotWholeNumber); });
    // The total is read when the check runs, not when it is set up, so the comparison uses the
    // text as it then stands.
    agt->setValidator([total](const QString& t) { return crewError(total->text(), t); });
    latitude->setValidator([](const QString& t) { return coordinateError(t, 90); });
    longitude->setValidator([](const QString& t) { return coordinateError(t, 180); });
    connect(callsign, &TextField::textChanged, this, &UnitDialog::noticeTakenCallsign);

    if (m_edited) {
        callsign->setText(m_edited->callsign);
        type->setText(m_edited->vehicleType);
        total->setText(QString::number(m_edited->strength.total));
        agt->setText(QString::number(m_edited->strength.agt));
        // A unit without a position leaves the field empty, which coordinateError() accepts and
        // readCoordinate() turns back into none.
        if (m_edited->latitude)
            latitude->setText(coordinateText(*m_edited->latitude));
        if (m_edited->longitude)
            longitude->setText(coordinateText(*m_edited->longitude));
        pager->setText(m_edited->pagerLoop.value_or(QString()));
    }

    QVBoxLayout* content = contentLayout();
    content->addWidget(callsign);
    content->addWidget(type);
    content->addWidget(divider(contentWidget()));
    // Side by side fields stay level when one of them shows a message.
    auto* crew = new QHBoxLayout;
    crew->setSpacing(12);
    crew->addWidget(total, 1, Qt::AlignTop);
    crew->addWidget(agt, 1, Qt::AlignTop);
    content->addLayout(crew);
    content->addWidget(divider(contentWidget()));
    auto* position = new QHBoxLayout;
    position->setSpacing(12);
    position->addWidget(latitude, 1, Qt::AlignTop);
    position->addWidget(longitude, 1, Qt::AlignTop);
    content->addLayout(position);
    content->addWidget(divider(contentWidget()));
    content->addWidget(pager);

    QPushButton* cancelButton = addAction(S(kCancel), ActionStyle::Text, {}, Rejected);
    // Unlike the cancel button, this one is given no result: save() closes the dialog itself, and
    // only after the store has accepted the unit.
    QPushButton* saveButton = addAction(S(kSave), ActionStyle::Filled);
    connect(saveButton, &QPushButton::clicked, this, [this] { startDetached(save()); });
    // Enter in any field saves, as in the other dialogs; Tab from the last
    // field reaches the saving action first.
    setDefaultAction(saveButton);
    setTabOrder(pager->input(), saveButton);
    setTabOrder(saveButton, cancelButton);
    setInitialFocus(callsign->input());

    // The crew check compares with the total: a corrected total clears it too.
    connect(total, &TextField::textChanged, this, [agt] {
        // With a total of 4 and 5 AGT the message shows; correcting the total to 6 runs
        // crewError() again and clears it. Without an error this handler does nothing, so typing a
        // total raises no new message under the other field.
        if (agt->hasError())
            agt->validate();
    });
}

// Looks the field up by its visible German label and gives null when no label matches.
TextField* UnitDialog::field(const QString& label) const {
    for (TextField* f : m_fields)
        if (f->label() == label)
            return f;
    return nullptr;
}

UnitDialog::Fields UnitDialog::fields() const {
    // Filled purely by position. All members are strings, so a swapped index would still compile
    // and put a text into the wrong member.
    return Fields{m_fields[0]->text(), m_fields[1]->text(), m_fields[2]->text(), m_fields[3]->text(),
                  m_fields[4]->text(), m_fields[5]->text(), m_fields[6]->text()};
}

QString UnitDialog::coordinateText(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 48 becomes "48.0" and 50.97 stays as it is. A text with an exponent such as "1e-05" is left
    // alone, because ".0" after the exponent would make it unreadable.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

std::optional<double> UnitDialog::readCoordinate(const QString& text) {
    // A German decimal comma reads as the point; group separators are refused,
    // so that "48,1" is 48.1 and never 481.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    QString t = text.trimmed();
    // Only a single comma without a point is taken as a decimal comma. "1,234.5" and "1,2,3" keep
    // their commas and are then refused by the option set above.
    if (t.count(QLatin1Char(',')) == 1 && !t.contains(QLatin1Char('.')))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = c.toDouble(t, &ok);
    // The ok flag alone is not enough, since a text such as "inf" can parse as a number.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

Unit UnitDialog::buildUnit(const Fields& f, const std::optional<Unit>& edited, const QString& newId,
                           const QDateTime& now) {
    Unit unit;
    // The unit is built from scratch, so what the form does not show has to be copied from the
    // edited one: id, status, status time, assignment and alarm time. When editing, newId and now
    // go unused.
    unit.id = edited ? edited->id : newId;
    // Empty as typed gives the default; otherwise the text without outer blanks.
    unit.callsign = f.callsign.isEmpty() ? S(kDefaultCallsign) : f.callsign.trimmed();
    unit.vehicleType = f.vehicleType.isEmpty() ? S(kDefaultVehicleType) : f.vehicleType.trimmed();
    unit.currentStatus = edited ? edited->currentStatus : FmsStatus::Status2ReadyStation;
    unit.statusTimestamp = edited ? edited->statusTimestamp : now;
    unit.strength.total = wholeNumber(f.total);
    unit.strength.agt = wholeNumber(f.agt);
    unit.strength.youth = 0;
    unit.assignedIncidentId = edited ? edited->assignedIncidentId : std::nullopt;
    unit.alarmedAt = edited ? edited->alarmedAt : std::nullopt;
    unit.latitude = readCoordinate(f.latitude);
    unit.longitude = readCoordinate(f.longitude);
    unit.pagerLoop = f.pagerLoop.trimmed();
    return unit;
}

QString UnitDialog::coordinateError(const QString& text, double limit) {
    if (text.trimmed().isEmpty())
        return {};
    const std::optional<double> value = readCoordinate(text);
    // The limit itself is allowed: with 90, "90" and "-90" pass, while "90,5" gives the message
    // with the bounds -90 and 90.
    if (value && std::abs(*value) <= limit)
        return {};
    return S(kCoordinateRange).arg(-limit, 0, 'f', 0).arg(limit, 0, 'f', 0);
}

QString UnitDialog::crewError(const QString& total, const QString& agt) {
    if (!crewNumber(agt))
        return S(kNotWholeNumber);
    // An unreadable total is skipped here because its own field reports it. An empty total counts
    // as 0, so "1" under AGT is then refused with "(0)"; a total of 9 allows up to 9.
    const std::optional<int> whole = crewNumber(total);
    if (whole && *crewNumber(agt) > *whole)
        return S(kMoreAgtThanTotal).arg(*whole);
    return {};
}

bool UnitDialog::validateAll() {
    bool ok = true;
    // validate() stands before "&& ok" so that it runs for each field. The other way round, the
    // first refusal would stop the later fields from showing their messages.
    for (TextField* f : m_fields)
        ok = f->validate() && ok;
    return ok;
}

void UnitDialog::noticeTakenCallsign() {
    const QString typed = m_fields[0]->text().trimmed();
    bool taken = false;
    // The edited unit is skipped by its id, or it would clash with its own call sign. Outer blanks
    // and letter case are ignored, so " florian 1" matches "Florian 1".
    for (const Unit& u : m_store.units())
        if ((!m_edited || u.id != m_edited->id) && !typed.isEmpty() &&
            u.callsign.trimmed().compare(typed, Qt::CaseInsensitive) == 0)
            taken = true;
    m_fields[0]->setNotice(taken ? S(kCallsignTaken) : QString());
}

QCoro::Task<> UnitDialog::save() {
    // A second click or Enter while the store is still working ends here; without this, a new unit
    // could be saved twice under two ids.
    if (m_saving)
        co_return;
    // Nothing typed is replaced by something else: a refused field keeps the dialog open.
    if (!validateAll()) {
        for (TextField* f : m_fields)
            if (f->hasError()) {
                f->input()->setFocus();
                break;
            }
        co_return;
    }
    m_saving = true;
    // The dialog can be destroyed while the store is working, so after the wait its members are
    // reached only through this pointer.
    QPointer<UnitDialog> self(this);
    const Unit unit =
        buildUnit(fields(), m_edited, QUuid::createUuid().toString(QUuid::WithoutBraces), m_clock.now());
    try {
        co_await m_store.saveUnit(unit);
    } catch (...) {
        // The dialog stays open so nothing typed is lost.
        qDebug().noquote() << QString::fromUtf8("[Units] Fahrzeug konnte nicht gespeichert werden: ") +
                                  currentExceptionText();
        // Releases the lock so that the user can try again. After a successful save it stays set,
        // as the dialog is closing.
        if (self)
            self->m_saving = false;
        co_return;
    }
    if (self)
        self->done(Accepted);
}

} // namespace talvorn
