// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/health/health_board.h"

#include "core/master_features/hall_display/hall_display.h"
#include "core/outputs/radio/radio_stick.h"
#include "core/outputs/tts/speech_output.h"
#include "core/platform/clock.h"
#include "core/settings/settings_catalogue.h"
#include "core/text/utf8_text.h"

namespace talvorn {

namespace {
using Level = HealthItem::Level;

// Turns what the master's outputs report into a list of items, one per output. State arrives by
// two paths: prints, web answers and chain checks are pushed in and kept as signs, while the sound
// count, radio stick, hall server and settings are read afresh on each rebuild. Both paths end in
// refresh(), which builds the whole list anew and signals only when it differs from the last one.
// start() does the first rebuild and keeps the timer going; without it, only pushed events bring
// the list up to date.
const char* const kPrinters = "Drucker";
const char* const kSound = "Ton";
const char* const kRadio = "Funkstick";
const char* const kHall = "Hallenanzeige";
const char* const kMap = "Karte";
const char* const kWeather = "Wetter";

const char* const kSheetsOff = "Alarmdepeschen aus";
const char* const kNoPrinter = "kein Drucker gewählt";
const char* const kNothingPrinted = "noch nichts gedruckt";
const char* const kLastPrint = "letzter Druck";
const char* const kDeviceClosed = "Audiogerät nicht geöffnet";
const char* const kNothingPlayed = "noch nichts abgespielt";
const char* const kLastSound = "zuletzt gespielt";
const char* const kNotConnected = "nicht verbunden";
const char* const kLastAnswer = "letzte Antwort";
const char* const kNoDisplay = "keine Anzeige verbunden";
const char* const kDisplays = "%1 verbunden, letzte Antwort";
const char* const kNotListening = "Server läuft nicht";
const char* const kNotUsedYet = "noch nicht abgefragt";
const char* const kNoAnswer = "keine Antwort";
const char* const kOff = "aus";

// An omitted lastGood stays an invalid QDateTime, which stands for "no good sign so far" wherever
// the item is read.
HealthItem item(const char* key, const char* name, Level level, QString text, QDateTime lastGood = {}) {
    HealthItem i;
    i.key = QString::fromLatin1(key);
    i.name = S(name);
    i.level = level;
    i.text = std::move(text);
    i.lastGood = std::move(lastGood);
    return i;
}
} // namespace

HealthBoard::HealthBoard(Clock& clock, Sources sources, QObject* parent)
    : QObject(parent), m_clock(clock), m_sources(std::move(sources)) {}

HealthBoard::~HealthBoard() {
    // The timer's callback holds this, so a pending one must not outlive the board. Zero means
    // that none is pending.
    if (m_tick)
        m_clock.cancelTimer(m_tick);
}

void HealthBoard::start() {
    refresh();
    scheduleTick();
}

void HealthBoard::scheduleTick() {
    // Each timer serves one tick and its callback starts the next, so the interval runs from the
    // end of one refresh to the next tick.
    m_tick = m_clock.startTimer(kTick, [this] {
        // This id is used up; it is cleared first so that the destructor does not cancel it while
        // no new timer has been started.
        m_tick = 0;
        refresh();
        scheduleTick();
    });
}

void HealthBoard::printed() {
    m_print.lastGood = m_clock.now();
    m_print.failure.clear();
    refresh();
}

void HealthBoard::notPrinted(const QString& message) {
    // lastGood is left alone, so the failed item still shows when printing last worked.
    m_print.failure = message;
    m_print.failedAt = m_clock.now();
    refresh();
}

void HealthBoard::webSign(const QString& key, bool ok) {
    // The first sign for a key creates its entry. Other keys would be stored too, but refresh()
    // shows just "map" and "weather".
    Sign& sign = m_web[key];
    if (ok) {
        sign.lastGood = m_clock.now();
        sign.failure.clear();
    } else {
        sign.failure = S(kNoAnswer);
        sign.failedAt = m_clock.now();
    }
    refresh();
}

void HealthBoard::checked(const QList<ChainCheckRow>& rows) {
    for (const ChainCheckRow& row : rows) {
        // The row's own time is taken, not the present one, since the check may have ended some
        // time after the print. With one printer passed at 17:42 and another failed, this loop
        // sets 17:42 and the next one sets the failure: the item is red but keeps 17:42.
        if (row.step == ChainCheckRow::kPrintStep && row.outcome == ChainCheckRow::Outcome::Passed) {
            m_print.lastGood = row.at;
            m_print.failure.clear();
        }
    }
    // Failures last: one stopped printer is enough to turn printing red.
    for (const ChainCheckRow& row : rows) {
        if (row.step == ChainCheckRow::kPrintStep && row.failed()) {
            // With several failed printers, the last failed row gives the text.
            m_print.failure = row.text;
            m_print.failedAt = row.at;
        }
        // A passed sound step is not used: the good sign for sound comes from the sample count in
        // sound(), which also clears this failure once the count rises.
        if (row.step == ChainCheckRow::kSoundStep && row.failed()) {
            m_sound.failure = row.text;
            m_sound.failedAt = row.at;
        }
    }
    refresh();
}

void HealthBoard::refresh() {
    // Without a settings source an empty object is used, so the catalogue's answers for absent
    // keys decide.
    const QJsonObject settings = m_sources.settings ? m_sources.settings() : QJsonObject();
    QList<HealthItem> items;
    // The order here is the order of the list that items() hands out.
    items << printers(settings) << sound() << radio() << hall(settings) << web(QStringLiteral("map"), kMap)
          << web(QStringLiteral("weather"), kWeather);
    // The comparison covers lastGood too, so a newer good sign is a change even when level and
    // text stay the same.
    if (items == m_items)
        return;
    // Stored before the signal, so that a slot calling items() already gets the new list.
    m_items = items;
    Q_EMIT changed();
}

HealthItem HealthBoard::printers(const QJsonObject& settings) const {
    // The first case that fits wins, from the settings down to the signs. A failure held in
    // m_print is hidden while sheets are off and shows again once they are on, unless a print has
    // cleared it meanwhile.
    if (!SettingsCatalogue::faxModeForSheet(settings))
        return item("printers", kPrinters, Level::Off, S(kSheetsOff), m_print.lastGood);
    if (SettingsCatalogue::printerNamesForSheet(settings).isEmpty())
        return item("printers", kPrinters, Level::Failed, S(kNoPrinter), m_print.lastGood);
    if (!m_print.failure.isEmpty())
        return item("printers", kPrinters, Level::Failed, m_print.failure, m_print.lastGood);
    if (!m_print.lastGood.isValid())
        return item("printers", kPrinters, Level::Doubtful, S(kNothingPrinted));
    return item("printers", kPrinters, Level::Good, S(kLastPrint), m_print.lastGood);
}

HealthItem HealthBoard::sound() {
    // A missing speech output and one that gives no count are treated alike: both read as a closed
    // device. The remembered count is then left as it was.
    const std::optional<quint64> played = m_sources.speech ? m_sources.speech->playedSamples() : std::nullopt;
    if (!played)
        return item("sound", kSound, Level::Failed, S(kDeviceClosed), m_sound.lastGood);
    // The count only grows while samples go out: a rise is a sample played since the last look.
    if (*played > m_playedSamples) {
        m_sound.lastGood = m_clock.now();
        m_sound.failure.clear();
    }
    // Stored even when it is lower, so that a count that starts over is followed: after 48000, a
    // reading of 1000 is no rise, but 1500 after that is one.
    m_playedSamples = *played;
    if (!m_sound.failure.isEmpty())
        return item("sound", kSound, Level::Failed, m_sound.failure, m_sound.lastGood);
    if (!m_sound.lastGood.isValid())
        return item("sound", kSound, Level::Doubtful, S(kNothingPlayed));
    return item("sound", kSound, Level::Good, S(kLastSound), m_sound.lastGood);
}

HealthItem HealthBoard::radio() const {
    // A missing stick is Off rather than Failed, and carries no time even if one answered earlier.
    if (!m_sources.stick || !m_sources.stick->isConnected())
        return item("radio", kRadio, Level::Off, S(kNotConnected));
    return item("radio", kRadio, Level::Good, S(kLastAnswer), m_sources.stick->lastAnswer());
}

HealthItem HealthBoard::hall(const QJsonObject& settings) const {
    if (!m_sources.hall || !SettingsCatalogue::hallDisplayEnabled(settings))
        return item("hall", kHall, Level::Off, S(kOff));
    HallDisplayServer& server = m_sources.hall->server();
    // A server that should run but does not is Failed; its own error text is preferred, and the
    // fixed sentence fills in when it has none.
    if (!server.isListening())
        return item("hall", kHall, Level::Failed,
                    server.errorString().isEmpty() ? S(kNotListening) : server.errorString());
    const QList<HallDisplayServer::Display> displays = server.displays();
    if (displays.isEmpty())
        return item("hall", kHall, Level::Doubtful, S(kNoDisplay));
    QDateTime latest;
    // Finds the newest answer: 17:40, 17:42 and 17:41 give 17:42. The validity test lets the first
    // display in, as there is nothing to compare with yet. A display that has gone quiet does not
    // show here while another still answers.
    for (const HallDisplayServer::Display& d : displays)
        if (!latest.isValid() || d.lastAnswer > latest)
            latest = d.lastAnswer;
    // With two displays the text reads "2 verbunden, letzte Antwort", and the time follows from
    // lastGood.
    return item("hall", kHall, Level::Good, S(kDisplays).arg(displays.size()), latest);
}

HealthItem HealthBoard::web(const QString& key, const char* name) const {
    // value() returns an empty sign for an unknown key without adding an entry, so a service that
    // has not reported yet stays Off.
    const Sign sign = m_web.value(key);
    HealthItem i = item("", name, Level::Off, S(kNotUsedYet), sign.lastGood);
    // item() takes a Latin-1 literal for its key, so the QString is set here instead.
    i.key = key;
    if (!sign.failure.isEmpty()) {
        // The program works on without them: doubtful, not failed.
        i.level = Level::Doubtful;
        i.text = sign.failure;
    } else if (sign.lastGood.isValid()) {
        i.level = Level::Good;
        i.text = S(kLastAnswer);
    }
    return i;
}

} // namespace talvorn
