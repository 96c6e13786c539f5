// SPDX-License-Identifier: GPL-3.0-or-later
// A speech synthesiser with Piper's command line, built on libespeak-ng:
//
//   piper --model VOICE --output_file OUT.wav --espeak_data DIR   < text
//
// reads the text from standard input (line breaks become pauses), speaks it with
// the espeak-ng voice named in VOICE and writes one 16-bit mono RIFF/WAVE file at
// espeak-ng's native rate. Exit code 0 only when the file was written.
//
// VOICE is a small text file of key=value lines; it must begin (after comments)
// with "engine=espeak-ng" so that a real ONNX model given by mistake is refused
// instead of being read as text.

#include <espeak-ng/speak_lib.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each non-zero code marks the stage that failed. Empty input text also ends with the usage code,
// and the voice code covers both an unusable voice file and a voice name espeak-ng rejects.
constexpr int kExitUsage = 2;
constexpr int kExitVoice = 3;
constexpr int kExitSynthesis = 4;
constexpr int kExitOutput = 5;

struct Options {
    std::string model;
    std::string outputFile;
    std::string espeakData;
};

// The values here stand for any key the voice file leaves out.
struct Voice {
    std::string name = "de";
    int rate = 160;
    int pitch = 50;
    int wordGap = 0;
};

// Filled by collect during synthesis and read by main once espeak-ng has been shut down.
std::vector<short> g_samples;

// espeak-ng calls this repeatedly with successive blocks of audio, and with a null wav at the end.
// The samples are copied because the buffer belongs to the library; returning 0 lets synthesis go
// on, while 1 would abort it.
int collect(short* wav, int count, espeak_EVENT*) {
    if (wav != nullptr && count > 0)
        g_samples.insert(g_samples.end(), wav, wav + count);
    return 0;
}

// A path that is missing or can't be examined counts as no directory. stat follows symbolic links,
// so a link to a directory passes.
bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void usage() {
    std::cerr << "usage: piper --model VOICE --output_file OUT.wav [--espeak_data DIR] < text\n";
}

// False means main must print the usage text and stop, which also applies to --help.
bool parseArgs(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Captures i by reference, so taking a value also moves the loop past it: with "-m v" at i
        // = 1, argv[2] is stored, i becomes 2 and the loop goes on at 3.
        auto value = [&](std::string& target) {
            if (i + 1 >= argc)
                return false;
            target = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--model" || arg == "-m")
            ok = value(options.model);
        else if (arg == "--output_file" || arg == "-f")
            ok = value(options.outputFile);
        else if (arg == "--espeak_data")
            ok = value(options.espeakData);
        else if (arg == "--help" || arg == "-h")
            return false;
        else {
            std::cerr << "unknown argument: " << arg << "\n";
            return false;
        }
        if (!ok) {
            std::cerr << "missing value for " << arg << "\n";
            return false;
        }
    }
    // The data folder stays optional; an empty string given for either of the other two counts as
    // missing.
    return !options.model.empty() && !options.outputFile.empty();
}

std::string trim(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t\r\n");
    // Blank input has to leave here, since npos is no usable start for substr.
    if (begin == std::string::npos)
        return {};
    const auto end = s.find_last_not_of(" \t\r\n");
    // For " a b\n" begin is 1 and end is 3, so three characters, "a b", are kept.
    return s.substr(begin, end - begin + 1);
}

bool readVoice(const std::string& path, Voice& voice) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read voice file: " << path << "\n";
        return false;
    }
    std::map<std::string, std::string> values;
    bool sawEngine = false;
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        // Splits at the first '=', so a value may itself contain one.
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            std::cerr << "not an espeak-ng voice file: " << path << "\n";
            return false;
        }
        const std::string key = trim(line.substr(0, eq));
        const std::string val = trim(line.substr(eq + 1));
        // The first line that is neither blank nor a comment must be the engine line; nothing is
        // stored before that check has passed.
        if (!sawEngine) {
            if (key != "engine" || val != "espeak-ng") {
                std::cerr << "not an espeak-ng voice file: " << path << "\n";
                return false;
            }
            sawEngine = true;
            continue;
        }
        // A repeated key keeps its last value. Unknown keys are stored but have no effect.
        values[key] = val;
    }
    if (!sawEngine) {
        std::cerr << "not an espeak-ng voice file: " << path << "\n";
        return false;
    }
    // std::stoi throws when a value has no leading number or is out of int range; both exceptions
    // derive from std::exception and end up in the handler below.
    try {
        if (values.count("voice"))
            voice.name = values["voice"];
        if (values.count("rate"))
            voice.rate = std::stoi(values["rate"]);
        if (values.count("pitch"))
            voice.pitch = std::stoi(values["pitch"]);
        if (values.count("word_gap"))
            voice.wordGap = std::stoi(values["word_gap"]);
    } catch (const std::exception&) {
        std::cerr << "bad number in voice file: " << path << "\n";
        return false;
    }
    return true;
}

// Low byte first, as RIFF requires on any host: 0x1234 is appended as 34 12.
void put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}

void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool writeWave(const std::string& path, const std::vector<short>& samples, uint32_t rate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string head;
    head += "RIFF";
    // The RIFF size excludes its own eight-byte chunk header: 4 for "WAVE", 24 for the fmt chunk
    // and 8 for the data header make 36. With 1000 samples dataBytes is 2000 and this field 2036.
    put32(head, 36 + dataBytes);
    head += "WAVEfmt ";
    put32(head, 16);
    put16(head, 1); // PCM
    put16(head, 1); // mono
    put32(head, rate);
    // Bytes per second: one channel of two bytes, so a rate of 22050 gives 44100.
    put32(head, rate * 2);
    put16(head, 2);
    put16(head, 16);
    head += "data";
    put32(head, dataBytes);
    std::string body;
    body.reserve(dataBytes);
    // The cast keeps the two's complement bits, so -2 becomes 0xFFFE and is written as FE FF.
    for (short s : samples)
        put16(body, static_cast<uint16_t>(s));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    // Closing flushes buffered data, so a late write error still shows in the stream state
    // returned below.
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseArgs(argc, argv, options)) {
        usage();
        return kExitUsage;
    }
    Voice voice;
    if (!readVoice(options.model, voice))
        return kExitVoice;

    // espeak-ng quietly falls back to its built-in data path when the one given is
    // wrong; refuse instead, so a broken installation shows.
    const char* dataPath = nullptr;
    if (!options.espeakData.empty()) {
        if (!isDirectory(options.espeakData) || !isFile(options.espeakData + "/phontab")) {
            std::cerr << "espeak-ng data folder not usable: " << options.espeakData << "\n";
            return kExitSynthesis;
        }
        // Points into options, which must stay unchanged while espeak-ng may use the path.
        dataPath = options.espeakData.c_str();
    }

    std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    for (char& c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    text = trim(text);
    if (text.empty()) {
        std::cerr << "no text on standard input\n";
        return kExitUsage;
    }

    // In this mode audio goes to the callback instead of a sound device, and the return value is
    // the sample rate later written to the header. The flag makes missing data come back as an
    // error rather than ending the process.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, dataPath, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        std::cerr << "espeak-ng could not be initialised\n";
        return kExitSynthesis;
    }
    if (espeak_SetVoiceByName(voice.name.c_str()) != EE_OK) {
        std::cerr << "espeak-ng voice not found: " << voice.name << "\n";
        espeak_Terminate();
        return kExitVoice;
    }
    // The final 0 in these calls makes the values absolute, not relative to the current setting.
    espeak_SetParameter(espeakRATE, voice.rate, 0);
    espeak_SetParameter(espeakPITCH, voice.pitch, 0);
    espeak_SetParameter(espeakWORDGAP, voice.wordGap, 0);
    // Must be registered before espeak_Synth, or the samples would not reach g_samples.
    espeak_SetSynthCallback(collect);
    // The size includes the terminating zero byte, hence the + 1.
    const espeak_ERROR result =
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    espeak_Terminate();
    // Synthesis can succeed without yielding audio; the second test keeps a header-only file from
    // being written.
    if (result != EE_OK || g_samples.empty()) {
        std::cerr << "espeak-ng produced no speech\n";
        return kExitSynthesis;
    }
    if (!writeWave(options.outputFile, g_samples, static_cast<uint32_t>(rate))) {
        std::cerr << "cannot write " << options.outputFile << "\n";
        return kExitOutput;
    }
    std::cout << "Wrote " << options.outputFile << " (" << g_samples.size() << " samples, " << rate
              << " Hz)\n";
    return 0;
}
