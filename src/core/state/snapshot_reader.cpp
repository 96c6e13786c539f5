// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/state/snapshot_reader.h"

#include "core/ipc/window_protocol.h"
#include "core/model/date_time.h"

#include <QHash>
#include <QJsonDocument>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace talvorn {

namespace {

// The text departs from the master's form: the general reader takes over.
struct NotCanonical {};

// Leaves the parse from any depth: the throw unwinds through the nested readers to the catch in
// readSnapshotChange or readCanonicalSnapshot, which answer nullopt. Everything read so far sits
// in locals and the held records are only read, so a text that fails halfway changes nothing in
// them.
[[noreturn]] void notCanonical() {
    throw NotCanonical{};
}

// Unicode's noncharacters are U+FDD0 to U+FDEF and the last two code points of each plane. The
// mask drops the plane and the lowest bit, so 0xFFFF and 0x1FFFE both give 0xFFFE, while 0xFFFD
// gives 0xFFFC and passes.
bool isNonCharacter(char32_t c) {
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// A forward-only cursor over UTF-16 text it does not own; the text must outlive it. White space is
// skipped nowhere, so a blank between two tokens ends the reading. The accept functions leave the
// cursor in place when they answer false, which makes them fit for optional parts; the others move
// on or throw.
class Reader {
public:
    explicit Reader(QStringView text) : m_p(text.utf16()), m_end(m_p + text.size()) {}

    bool atEnd() const { return m_p == m_end; }

    void expect(char16_t c) {
        if (m_p == m_end || *m_p != c)
            notCanonical();
        ++m_p;
    }

    bool accept(char16_t c) {
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    // "name":
    void key(std::u16string_view name) {
        const auto n = static_cast<qsizetype>(name.size());
        // n + 3 counts the two quotes and the colon: "id": takes 5 characters. The length test has
        // to come first, as the others read up to m_p[n + 2].
        if (m_end - m_p < n + 3 || m_p[0] != u'"' || std::u16string_view(m_p + 1, name.size()) != name ||
            m_p[n + 1] != u'"' || m_p[n + 2] != u':')
            notCanonical();
        m_p += n + 3;
    }

    void key(QLatin1StringView name) {
        const qsizetype n = name.size();
        if (m_end - m_p < n + 3 || m_p[0] != u'"' || QStringView(m_p + 1, n) != name || m_p[n + 1] != u'"' ||
            m_p[n + 2] != u':')
            notCanonical();
        m_p += n + 3;
    }

    bool acceptNull() { return acceptWord(u"null"); }

    // A view into the text, or into a scratch buffer when the string had escapes;
    // valid until the next string is read.
    QStringView string() {
        expect(u'"');
        const char16_t* start = m_p;
        for (;;) {
            if (m_p == m_end)
                notCanonical();
            const char16_t c = *m_p;
            if (c == u'"') {
                const QStringView v(start, m_p - start);
                ++m_p;
                return v;
            }
            // The first backslash ends the path without copies: escapedString() takes over what
            // was passed since start and reads on to the closing quote.
            if (c == u'\\')
                return escapedString(start);
            plainChar();
        }
    }

    // The held value when it has this text; otherwise a new one.
    QString text(const QString* held = nullptr, const QString* alsoHeld = nullptr) {
        const QStringView v = string();
        if (held && *held == v)
            return *held;
        // Counted before alsoHeld is tried: a text shared from there still differs from the held
        // record's, and so does any text read without a held one.
        ++m_changed;
        if (alsoHeld && *alsoHeld == v)
            return *alsoHeld;
        return v.toString();
    }

    // A null is not counted in m_changed, even when a text was held. A reader whose caller relies
    // on changedValues() must therefore have no optional fields; readEntry has none.
    std::optional<QString> optionalText(const std::optional<QString>* held = nullptr) {
        if (acceptNull())
            return std::nullopt;
        return text(held && *held ? &**held : nullptr);
    }

    QDateTime dateTime(const QDateTime* held) {
        const QStringView v = string();
        // The held time is compared with the text first, so an unchanged one is not parsed. The
        // view v has to be used up before the next string is read.
        if (held && isIsoTextOf(*held, v))
            return *held;
        const std::optional<QDateTime> parsed = parseIsoDateTime(v);
        if (!parsed)
            notCanonical();
        ++m_changed;
        return *parsed;
    }

    std::optional<QDateTime> optionalDateTime(const std::optional<QDateTime>* held) {
        if (acceptNull())
            return std::nullopt;
        return dateTime(held && *held ? &**held : nullptr);
    }

    double number() {
        // The characters are collected as plain chars for from_chars, which knows no UTF-16 and
        // ignores the locale. take() runs only on ASCII characters tested before it, so the cast
        // loses nothing. A number longer than 40 characters is left to the general reader.
        char buf[40];
        int n = 0;
        const auto take = [&] {
            if (n == int(sizeof buf))
                notCanonical();
            buf[n++] = static_cast<char>(*m_p++);
        };
        const auto digit = [&] { return m_p != m_end && *m_p >= u'0' && *m_p <= u'9'; };
        if (m_p != m_end && *m_p == u'-')
            take();
        if (!digit())
            notCanonical();
        // JSON allows no leading zeros, so a 0 stands alone here: of "012" only the 0 is taken,
        // and the caller's next expect() then meets the 1 and gives up.
        if (*m_p == u'0')
            take();
        else
            while (digit())
                take();
        if (m_p != m_end && *m_p == u'.') {
            take();
            if (!digit())
                notCanonical();
            while (digit())
                take();
        }
        if (m_p != m_end && (*m_p == u'e' || *m_p == u'E')) {
            take();
            if (m_p != m_end && (*m_p == u'+' || *m_p == u'-'))
                take();
            if (!digit())
                notCanonical();
            while (digit())
                take();
        }
        double d = 0;
        const auto result = std::from_chars(buf, buf + n, d);
        // Negative zero is left to the general reader, which reads "-0" as zero.
        if (result.ec != std::errc() || result.ptr != buf + n || !std::isfinite(d) ||
            (d == 0 && std::signbit(d)))
            notCanonical();
        return d;
    }

    // A revision: decimal digits, no sign, no fraction.
    quint64 count() {
        quint64 value = 0;
        const char16_t* start = m_p;
        while (m_p != m_end && *m_p >= u'0' && *m_p <= u'9') {
            // Tested before the step so that value * 10 + 9 cannot overflow. The limit is
            // 1844674407370955160, which gives at most 18446744073709551609; the six larger values
            // that quint64 could still hold are refused as well.
            if (value > (std::numeric_limits<quint64>::max() - 9) / 10)
                notCanonical();
            value = value * 10 + (*m_p++ - u'0');
        }
        if (m_p == start)
            notCanonical();
        return value;
    }

    std::optional<double> optionalNumber() {
        if (acceptNull())
            return std::nullopt;
        return number();
    }

    int wholeNumber() {
        const double d = number();
        // The value counts, not the spelling: 4, 4.0 and 4e0 all give 4, while 4.5 is refused. The
        // range is tested before the cast because converting a double outside int's range is
        // undefined behaviour.
        if (std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            notCanonical();
        return static_cast<int>(d);
    }

    // Skips one value of any kind; for the settings, which Qt's reader then reads.
    void skipValue(int depth = 0) {
        // The outermost value has depth 0, so 64 levels below it are read and the next one gives
        // up. This bounds the recursion, and with it the stack, whatever the text holds.
        if (m_p == m_end || depth > 64)
            notCanonical();
        switch (*m_p) {
        case u'"':
            string();
            return;
        case u'{':
            ++m_p;
            if (accept(u'}'))
                return;
            do {
                // Keys go through string() too, so their characters and escapes meet the same
                // rules as values. The result is dropped; only the cursor's move matters.
                string();
                expect(u':');
                skipValue(depth + 1);
            } while (accept(u','));
            expect(u'}');
            return;
        case u'[':
            ++m_p;
            if (accept(u']'))
                return;
            do
                skipValue(depth + 1);
            while (accept(u','));
            expect(u']');
            return;
        case u'n':
            if (!acceptNull())
                notCanonical();
            return;
        case u't':
            if (!acceptWord(u"true"))
                notCanonical();
            return;
        case u'f':
            if (!acceptWord(u"false"))
                notCanonical();
            return;
        default:
            // Covers digits and the minus sign; any other character fails in number() itself.
            number();
        }
    }

    const char16_t* position() const { return m_p; }
    // How many texts and times read so far differ from the held ones.
    int changedValues() const { return m_changed; }

private:
    bool acceptWord(std::u16string_view word) {
        const auto n = static_cast<qsizetype>(word.size());
        // What follows the word is not looked at: "nullx" is accepted here as null, and the
        // caller's next expect() or accept() then stops at the x.
        if (m_end - m_p < n || std::u16string_view(m_p, word.size()) != word)
            return false;
        m_p += n;
        return true;
    }

    // One unescaped character (or surrogate pair); anything Qt's reader might
    // treat differently is left to it.
    void plainChar() {
        // Callers have made sure that a character is left and that it is neither a quote nor a
        // backslash.
        const char16_t c = *m_p++;
        if (c < 0x20)
            notCanonical();
        // From 0x20 up to 0xD7FF there are no surrogates and no noncharacters, so ordinary text
        // leaves after two comparisons.
        if (c < 0xD800)
            return;
        if (QChar::isHighSurrogate(c)) {
            if (m_p == m_end || !QChar::isLowSurrogate(*m_p))
                notCanonical();
            if (isNonCharacter(QChar::surrogateToUcs4(c, *m_p++)))
                notCanonical();
            return;
        }
        if (QChar::isLowSurrogate(c) || isNonCharacter(c))
            notCanonical();
    }

    QStringView escapedString(const char16_t* start) {
        // Keeps the buffer's memory for reuse but overwrites what an earlier escaped string's view
        // points to. A caller that needs a string for longer must copy it before it reads the next
        // one.
        m_scratch.resize(0);
        m_scratch.append(QStringView(start, m_p - start));
        for (;;) {
            if (m_p == m_end)
                notCanonical();
            const char16_t c = *m_p;
            if (c == u'"') {
                ++m_p;
                return m_scratch;
            }
            if (c != u'\\') {
                const char16_t* from = m_p;
                plainChar();
                m_scratch.append(QStringView(from, m_p - from));
                continue;
            }
            ++m_p;
            if (m_p == m_end)
                notCanonical();
            switch (*m_p++) {
            case u'"':
                m_scratch.append(u'"');
                break;
            case u'\\':
                m_scratch.append(u'\\');
                break;
            case u'/':
                m_scratch.append(u'/');
                break;
            case u'b':
                m_scratch.append(u'\b');
                break;
            case u'f':
                m_scratch.append(u'\f');
                break;
            case u'n':
                m_scratch.append(u'\n');
                break;
            case u'r':
                m_scratch.append(u'\r');
                break;
            case u't':
                m_scratch.append(u'\t');
                break;
            case u'u': {
                // Four hex digits must follow. Each one moves the value up by four bits: 00e9 goes
                // through 0, 0 and 14 to 14 * 16 + 9 = 233.
                if (m_end - m_p < 4)
                    notCanonical();
                char32_t v = 0;
                for (int i = 0; i < 4; ++i) {
                    const char16_t h = *m_p++;
                    const int digit = h >= u'0' && h <= u'9'   ? h - u'0'
                                      : h >= u'a' && h <= u'f' ? h - u'a' + 10
                                      : h >= u'A' && h <= u'F' ? h - u'A' + 10
                                                               : -1;
                    if (digit < 0)
                        notCanonical();
                    v = v * 16 + static_cast<char32_t>(digit);
                }
                // NUL and noncharacters are left to the general reader, and so are escaped
                // surrogates, even a valid pair. One such escape therefore always adds exactly one
                // UTF-16 unit.
                if (v == 0 || QChar::isSurrogate(v) || isNonCharacter(v))
                    notCanonical();
                m_scratch.append(QChar(static_cast<char16_t>(v)));
                break;
            }
            default:
                notCanonical();
            }
        }
    }

    const char16_t* m_p;
    const char16_t* m_end;
    QString m_scratch;
    int m_changed = 0;
};

// Finds the held record for the one at `index` with `id`: usually at the same
// place; after an insertion or deletion through an index built on first need.
template <typename Record> class Held {
public:
    explicit Held(const QList<Record>& records) : m_records(records) {}

    const Record* find(qsizetype index, QStringView id) {
        // The cheap guess first. Callers that know no place pass -1, which goes straight to the
        // lookup by id.
        if (index >= 0 && index < m_records.size() && m_records[index].id == id)
            return &m_records[index];
        // A few records looked for elsewhere (the changed ones of a change form) are searched.
        if (!m_indexed && ++m_misses <= 8) {
            for (const Record& r : m_records)
                if (r.id == id)
                    return &r;
            return nullptr;
        }
        // The first eight misses each search the list; the ninth builds the index. A record
        // inserted at the front of a long list shifts all those behind it, so each of them misses
        // its place, and searching for each would cost quadratic time.
        if (!m_indexed) {
            m_indexed = true;
            for (qsizetype i = 0; i < m_records.size(); ++i)
                m_index.insert(QStringView(m_records[i].id), i);
        }
        const auto it = m_index.constFind(id);
        return it == m_index.constEnd() ? nullptr : &m_records[*it];
    }

private:
    const QList<Record>& m_records;
    // The keys are views into the ids of m_records. The list must not change or go away while this
    // object is in use.
    QHash<QStringView, qsizetype> m_index;
    bool m_indexed = false;
    int m_misses = 0;
};

// Gives null both without a list and past its end, so callers need one test only. The pointer
// holds as long as the list is not changed.
template <typename T> const T* at(const QList<T>* list, qsizetype i) {
    return list && i < list->size() ? &(*list)[i] : nullptr;
}

template <typename Enum, size_t N>
std::optional<Enum> byName(const std::array<Enum, N>& all, QStringView text) {
    // An unknown name gives nullopt rather than ending the parse; the callers put a default in its
    // place, Medium for a priority and Dispatched for an incident status.
    for (Enum e : all)
        if (name(e) == text)
            return e;
    return std::nullopt;
}

TimelineEntry readEntry(Reader& r, const TimelineEntry* held, const QString& incidentId) {
    TimelineEntry e;
    r.expect(u'{');
    r.key(u"id");
    e.id = r.text(held ? &held->id : nullptr);
    r.expect(u',');
    r.key(u"incidentId");
    // A line that is new to the timeline normally names the incident it stands in, so it can share
    // that incident's id instead of allocating its own.
    e.incidentId = r.text(held ? &held->incidentId : nullptr, &incidentId);
    r.expect(u',');
    r.key(u"timestamp");
    e.timestamp = r.dateTime(held ? &held->timestamp : nullptr);
    r.expect(u',');
    r.key(u"message");
    e.message = r.text(held ? &held->message : nullptr);
    r.expect(u'}');
    return e;
}

// findHeld(id): the held unit with this id, or null.
template <typename FindHeld> Unit readUnit(Reader& r, FindHeld&& findHeld) {
    Unit u;
    r.expect(u'{');
    r.key(u"id");
    const QStringView id = r.string();
    // The id is only a view, which the next string() may overwrite. It is looked up and kept in
    // u.id before the callsign is read.
    const Unit* held = findHeld(id);
    u.id = held ? held->id : id.toString();
    r.expect(u',');
    r.key(u"callsign");
    u.callsign = r.text(held ? &held->callsign : nullptr);
    r.expect(u',');
    r.key(u"vehicleType");
    u.vehicleType = r.text(held ? &held->vehicleType : nullptr);
    r.expect(u',');
    r.key(u"currentStatus");
    {
        const QStringView status = r.string();
        // Comparing names first saves building a QString for an unchanged status. A name that
        // fmsStatusFromName does not know becomes Status2ReadyStation and does not end the parse.
        if (held && name(held->currentStatus) == status)
            u.currentStatus = held->currentStatus;
        else
            u.currentStatus = fmsStatusFromName(status.toString()).value_or(FmsStatus::Status2ReadyStation);
    }
    r.expect(u',');
    r.key(u"statusTimestamp");
    u.statusTimestamp = r.dateTime(held ? &held->statusTimestamp : nullptr);
    r.expect(u',');
    r.key(u"strength");
    r.expect(u'{');
    r.key(u"total");
    u.strength.total = r.wholeNumber();
    r.expect(u',');
    r.key(u"youth");
    u.strength.youth = r.wholeNumber();
    r.expect(u',');
    r.key(u"agt");
    u.strength.agt = r.wholeNumber();
    r.expect(u'}');
    r.expect(u',');
    r.key(u"assignedIncidentId");
    u.assignedIncidentId = r.optionalText(held ? &held->assignedIncidentId : nullptr);
    r.expect(u',');
    r.key(u"latitude");
    u.latitude = r.optionalNumber();
    r.expect(u',');
    r.key(u"longitude");
    u.longitude = r.optionalNumber();
    r.expect(u',');
    r.key(u"pagerLoop");
    u.pagerLoop = r.optionalText(held ? &held->pagerLoop : nullptr);
    r.expect(u',');
    r.key(u"alarmedAt");
    u.alarmedAt = r.optionalDateTime(held ? &held->alarmedAt : nullptr);
    r.expect(u'}');
    return u;
}

template <typename Fn> void readList(Reader& r, Fn&& element) {
    // element() reads exactly one element and leaves the comma alone; for an empty list it is not
    // called. After a trailing comma it meets the closing bracket and gives up, since each element
    // reader here starts by expecting a brace or a quote.
    r.expect(u'[');
    if (r.accept(u']'))
        return;
    do
        element();
    while (r.accept(u','));
    r.expect(u']');
}

Incident readIncident(Reader& r, qsizetype index, Held<Incident>& heldIncidents) {
    Incident i;
    r.expect(u'{');
    r.key(u"id");
    const QStringView id = r.string();
    const Incident* held = heldIncidents.find(index, id);
    i.id = held ? held->id : id.toString();
    r.expect(u',');
    r.key(u"incidentNumber");
    i.incidentNumber = r.text(held ? &held->incidentNumber : nullptr);
    r.expect(u',');
    r.key(u"keyword");
    i.keyword = r.text(held ? &held->keyword : nullptr);
    r.expect(u',');
    r.key(u"address");
    i.address = r.text(held ? &held->address : nullptr);
    r.expect(u',');
    r.key(u"priority");
    i.priority = byName(kAllPriorities, r.string()).value_or(IncidentPriority::Medium);
    r.expect(u',');
    r.key(u"reporter");
    i.reporter = r.text(held ? &held->reporter : nullptr);
    r.expect(u',');
    r.key(u"remarks");
    i.remarks = r.text(held ? &held->remarks : nullptr);
    r.expect(u',');
    r.key(u"status");
    i.status = byName(kAllIncidentStatuses, r.string()).value_or(IncidentStatus::Dispatched);
    r.expect(u',');
    r.key(u"radioChannelId");
    i.radioChannelId = r.optionalText(held ? &held->radioChannelId : nullptr);
    r.expect(u',');
    r.key(u"timeline");
    // While every line is the held one, the held list itself is kept: a long log
    // costs no copies then. The first changed line copies the unchanged ones.
    const QList<TimelineEntry>* heldTimeline = held ? &held->timeline : nullptr;
    // Held lines A, B, C and a text with A, B, D: unchanged reaches 2, then D differs from C. The
    // new list takes A and B from the held one, appends D, and grows entry by entry from there.
    qsizetype unchanged = 0;
    bool copying = heldTimeline == nullptr;
    readList(r, [&] {
        // Both sides give the number of lines read so far: until copying starts i.timeline is
        // empty, so unchanged has to do the counting.
        const qsizetype index = copying ? i.timeline.size() : unchanged;
        const TimelineEntry* heldEntry = at(heldTimeline, index);
        const int changedBefore = r.changedValues();
        TimelineEntry e = readEntry(r, heldEntry, i.id);
        if (!copying) {
            if (heldEntry && r.changedValues() == changedBefore) {
                ++unchanged;
                return;
            }
            copying = true;
            i.timeline.reserve(heldTimeline->size() + 1);
            i.timeline.append(heldTimeline->mid(0, unchanged));
        }
        i.timeline.append(std::move(e));
    });
    // Reached without copying when no line differed. With A, B, C held, a text with all three
    // shares the whole list, and one that ends after B takes the first two.
    if (!copying)
        i.timeline = unchanged == heldTimeline->size() ? *heldTimeline : heldTimeline->mid(0, unchanged);
    r.expect(u',');
    r.key(u"assignedUnits");
    const QList<Unit>* heldUnits = held ? &held->assignedUnits : nullptr;
    readList(r, [&] {
        // Units are matched by place only. After an insertion or a removal the ones behind it find
        // no candidate with their id and are read as new, which costs allocations but gives the
        // same values.
        const Unit* candidate = at(heldUnits, i.assignedUnits.size());
        i.assignedUnits.append(readUnit(r, [candidate](QStringView id) {
            return candidate && candidate->id == id ? candidate : nullptr;
        }));
    });
    r.expect(u',');
    r.key(u"weatherTemp");
    i.weatherTemp = r.optionalNumber();
    r.expect(u',');
    r.key(u"weatherWindSpeed");
    i.weatherWindSpeed = r.optionalNumber();
    r.expect(u',');
    r.key(u"weatherWindDir");
    i.weatherWindDir = r.optionalText(held ? &held->weatherWindDir : nullptr);
    r.expect(u',');
    r.key(u"weatherCondition");
    i.weatherCondition = r.optionalText(held ? &held->weatherCondition : nullptr);
    r.expect(u',');
    r.key(u"latitude");
    i.latitude = r.optionalNumber();
    r.expect(u',');
    r.key(u"longitude");
    i.longitude = r.optionalNumber();
    r.expect(u'}');
    i.dropInvalidPosition();
    return i;
}

// Channels and loops are read without held records, so their texts are built anew each time.
RadioChannel readChannel(Reader& r) {
    RadioChannel c;
    r.expect(u'{');
    r.key(u"id");
    c.id = r.text();
    r.expect(u',');
    r.key(u"name");
    c.name = r.text();
    r.expect(u',');
    r.key(u"assignedIncidentId");
    c.assignedIncidentId = r.optionalText();
    r.expect(u'}');
    return c;
}

AlarmLoop readLoop(Reader& r) {
    AlarmLoop l;
    r.expect(u'{');
    r.key(u"id");
    l.id = r.text();
    r.expect(u',');
    r.key(u"name");
    l.name = r.text();
    r.expect(u',');
    r.key(u"remarks");
    l.remarks = r.text();
    r.expect(u',');
    r.key(u"targetUnitIds");
    readList(r, [&] { l.targetUnitIds.append(r.text()); });
    r.expect(u'}');
    return l;
}

PlannedAlarm readPlannedAlarm(Reader& r) {
    PlannedAlarm p;
    r.expect(u'{');
    r.key(u"incidentId");
    p.incidentId = r.text();
    r.expect(u',');
    r.key(u"plannedAt");
    p.plannedAt = PlannedAlarm::wholeMinute(r.dateTime(nullptr));
    r.expect(u'}');
    return p;
}

QList<PlannedAlarm> readExercisePlan(Reader& r) {
    QList<PlannedAlarm> plan;
    readList(r, [&] { plan.append(readPlannedAlarm(r)); });
    return plan;
}

// The settings map, read by Qt's reader.
QJsonObject readSettings(Reader& r) {
    // skipValue() only finds where the settings end; the text in between then goes to Qt as UTF-8.
    // position() points into the original text even after strings with escapes, so the two
    // pointers always span one range. Settings that are not an object are refused.
    const char16_t* from = r.position();
    r.skipValue();
    QJsonParseError error{};
    const QJsonDocument settings =
        QJsonDocument::fromJson(QStringView(from, r.position() - from).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !settings.isObject())
        notCanonical();
    return settings.object();
}

// One list of a change form: {"order":[ids] or null,"changed":[records]}.
// read(reader, held record or null) reads one record.
template <typename Record, typename Read>
ListChange<Record> readListChange(Reader& r, const QList<Record>& held, Read&& read) {
    r.expect(u'{');
    r.key(SnapshotKey::kOrder);
    std::optional<QStringList> order;
    if (!r.acceptNull()) {
        // An empty list and null differ: [] says that the new list has no records, null that the
        // held ids and their order stay.
        order.emplace();
        readList(r, [&] { order->append(r.text()); });
    }
    r.expect(u',');
    r.key(SnapshotKey::kChanged);
    Held<Record> heldById(held);
    QList<Record> changed;
    readList(r, [&] { changed.append(read(r, heldById)); });
    r.expect(u'}');

    ListChange<Record> result;
    if (!order) { // the same ids in the same order: the changed records replace theirs
        result.replaced.reserve(changed.size());
        // Each search starts behind the last hit, so changed records in list order are placed in
        // one pass. With a, b, c, d held and c, a changed, c is found at 2 and from becomes 3; a
        // is not at 3, so the search starts again at 0 and finds it there.
        qsizetype from = 0;
        for (Record& c : changed) {
            qsizetype at = from;
            while (at < held.size() && held[at].id != c.id)
                ++at;
            if (at == held.size()) {
                at = 0;
                while (at < from && held[at].id != c.id)
                    ++at;
                // The id is not held, so the record has no place to take, although the null order
                // said that the ids were the same.
                if (at == from)
                    notCanonical();
            }
            // The place counts in the held list as it stands now. That list must stay unchanged
            // until applyTo() has used it.
            result.replaced.append({at, std::move(c)});
            from = at + 1;
        }
        return result;
    }
    // Holds pointers into held and changed and views of their ids, so neither list may change
    // until whole is filled. The changed records go in second and thereby replace held ones with
    // the same id.
    QHash<QStringView, const Record*> byId;
    byId.reserve(held.size() + changed.size());
    for (const Record& h : held)
        byId.insert(QStringView(h.id), &h);
    for (const Record& c : std::as_const(changed))
        byId.insert(QStringView(c.id), &c);
    QList<Record>& whole = result.whole.emplace();
    whole.reserve(order->size());
    // The order alone decides what stays. With a, b, c held, the order a, d, c and d changed, the
    // result is the held a, the new d and the held c; b is gone because the order does not name
    // it. An id found in neither list ends the parse.
    for (const QString& id : std::as_const(*order)) {
        const Record* r = byId.value(QStringView(id), nullptr);
        if (!r)
            notCanonical();
        whole.append(*r);
    }
    return result;
}

} // namespace

std::optional<StateChange> readSnapshotChange(QStringView text, const HeldState& held) {
    try {
        Reader r(text);
        StateChange s;
        r.expect(u'{');
        r.key(SnapshotKey::kBase);
        // The range is tested as soon as both numbers are read, so a change that does not fit
        // costs no reading of lists. With base 5 and revision 9, a window at 5, 7 or 9 goes on,
        // while one at 4 or 10 gets nullopt.
        const quint64 base = r.count();
        r.expect(u',');
        r.key(SnapshotKey::kRevision);
        s.revision = r.count();
        // The change lists every record changed on the way from base to
        // revision, so it serves each state in between as well.
        if (held.revision < base || held.revision > s.revision)
            return std::nullopt;
        r.expect(u',');
        r.key(SnapshotKey::kFocusedIncidentId);
        if (!r.acceptNull())
            s.focusedIncidentId = r.text();

        r.expect(u',');
        r.key(SnapshotKey::kIncidents);
        // Passes -1 because a place among the changed records says nothing about the place in the
        // held list; the incident is found by its id.
        s.incidents = readListChange(r, held.incidents,
                                     [](Reader& r, Held<Incident>& h) { return readIncident(r, -1, h); });
        r.expect(u',');
        r.key(SnapshotKey::kUnits);
        s.units = readListChange(r, held.units, [](Reader& r, Held<Unit>& h) {
            return readUnit(r, [&](QStringView id) { return h.find(-1, id); });
        });
        r.expect(u',');
        r.key(SnapshotKey::kRadioChannels);
        s.radioChannels = readListChange(r, held.radioChannels,
                                         [](Reader& r, Held<RadioChannel>&) { return readChannel(r); });
        r.expect(u',');
        r.key(SnapshotKey::kAlarmLoops);
        s.alarmLoops =
            readListChange(r, held.alarmLoops, [](Reader& r, Held<AlarmLoop>&) { return readLoop(r); });
        r.expect(u',');
        r.key(SnapshotKey::kSettings);
        s.settings = readSettings(r);
        r.expect(u',');
        r.key(SnapshotKey::kExercisePlan);
        s.exercisePlan = readExercisePlan(r);
        r.expect(u'}');
        if (!r.atEnd())
            notCanonical();
        return s;
    } catch (const NotCanonical&) {
        // The same answer as for a revision out of range, so the caller cannot tell the two apart.
        return std::nullopt;
    }
}

std::optional<StateSnapshot> readCanonicalSnapshot(QStringView text, const QList<Incident>& previousIncidents,
                                                   const QList<Unit>& previousUnits, qsizetype* end) {
    try {
        Reader r(text);
        StateSnapshot s;
        r.expect(u'{');
        r.key(SnapshotKey::kFocusedIncidentId);
        if (!r.acceptNull())
            s.focusedIncidentId = r.text();

        r.expect(u',');
        r.key(SnapshotKey::kIncidents);
        Held<Incident> heldIncidents(previousIncidents);
        // Only a guess from the last state; the list still grows when more incidents come.
        s.incidents.reserve(previousIncidents.size());
        // The number of incidents read so far is the place of the next one, so an unchanged list
        // is matched at the first comparison for each record.
        readList(r, [&] { s.incidents.append(readIncident(r, s.incidents.size(), heldIncidents)); });

        r.expect(u',');
        r.key(SnapshotKey::kUnits);
        Held<Unit> heldUnits(previousUnits);
        s.units.reserve(previousUnits.size());
        readList(r, [&] {
            const qsizetype index = s.units.size();
            s.units.append(readUnit(r, [&](QStringView id) { return heldUnits.find(index, id); }));
        });

        r.expect(u',');
        r.key(SnapshotKey::kRadioChannels);
        readList(r, [&] { s.radioChannels.append(readChannel(r)); });

        r.expect(u',');
        r.key(SnapshotKey::kAlarmLoops);
        readList(r, [&] { s.alarmLoops.append(readLoop(r)); });

        r.expect(u',');
        r.key(SnapshotKey::kSettings);
        s.settings = readSettings(r);
        r.expect(u',');
        r.key(SnapshotKey::kExercisePlan);
        s.exercisePlan = readExercisePlan(r);
        // The revision may be missing and stands last when present; without it s.revision stays
        // empty.
        if (r.accept(u',')) {
            r.key(SnapshotKey::kRevision);
            s.revision = r.count();
        }

        r.expect(u'}');
        // The offset counts UTF-16 units from the start of text, just behind the closing brace. It
        // is set only on success; when the reading fails, *end keeps its old value.
        if (end)
            *end = r.position() - text.utf16();
        else if (!r.atEnd())
            notCanonical();
        return s;
    } catch (const NotCanonical&) {
        return std::nullopt;
    }
}

} // namespace talvorn
