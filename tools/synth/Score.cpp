#include "tools/synth/Score.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

bool isGrouping(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '|'; }

std::vector<std::string> tokens(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (isGrouping(c)) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (char c : text)
        if (!isGrouping(c)) out.emplace_back(1, c);
    return out;
}

template <class T>
bool readNumber(const nlohmann::json& j, const char* key, T& out, double min, std::string& error) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number() || j[key].get<double>() < min) {
        error = std::string("'") + key + "' must be a number of at least " + std::to_string(min);
        return false;
    }
    out = j[key].get<T>();
    return true;
}

struct Pattern {
    int bars = 1;
    std::map<std::string, std::vector<std::string>> tracks;  // instrument -> steps
};

}  // namespace

double Score::dynamicsGain(double beat) const {
    if (dynamics.empty()) return 1;
    double db = dynamics.front().second;
    if (beat >= dynamics.back().first)
        db = dynamics.back().second;
    else if (beat > dynamics.front().first) {
        auto hi = std::upper_bound(dynamics.begin(), dynamics.end(), beat,
                                   [](double b, const std::pair<double, double>& p) { return b < p.first; });
        auto lo = hi - 1;
        const double f = (beat - lo->first) / (hi->first - lo->first);
        db = lo->second + f * (hi->second - lo->second);
    }
    return std::pow(10.0, db / 20);
}

void Score::addAccents(const std::vector<double>& beats) {
    const Instrument& in = instruments.at(accentInstrument);
    const double freq = in.pitched() ? 880.0 : 0.0;
    for (double b : beats) notes.push_back({accentInstrument, b, 0.25, freq, 1.0});
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
        if (a.beat != b.beat) return a.beat < b.beat;
        return a.instrument < b.instrument;
    });
}

std::vector<double> Score::onsetTimes(double minVelocity) const {
    std::vector<double> out;
    for (const Note& n : notes) {
        auto in = instruments.find(n.instrument);
        if (in != instruments.end() && in->second.onset && n.velocity * in->second.gain > 0 &&
            n.velocity >= minVelocity)
            out.push_back(n.beat * secondsPerBeat());
    }
    std::sort(out.begin(), out.end());
    return out;
}

long Score::lengthSamples() const { return long(std::llround(lengthSeconds() * sampleRate)); }

std::optional<double> Score::noteFrequency(const std::string& name) {
    static const int semitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) return std::nullopt;
    const char letter = char(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int n = semitone[letter - 'A'];
    std::size_t at = 1;
    if (name[at] == '#')
        n += 1, ++at;
    else if (name[at] == 'b')
        n -= 1, ++at;
    if (at >= name.size()) return std::nullopt;
    int octave = 0;
    bool negative = false;
    if (name[at] == '-') negative = true, ++at;
    if (at >= name.size()) return std::nullopt;
    for (; at < name.size(); ++at) {
        if (!std::isdigit(static_cast<unsigned char>(name[at]))) return std::nullopt;
        octave = octave * 10 + (name[at] - '0');
    }
    if (negative) octave = -octave;
    const int midi = (octave + 1) * 12 + n;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::optional<Score> Score::fromJson(const nlohmann::json& j, std::string& error) {
    if (!j.is_object()) {
        error = "a score is an object {\"tempo\", \"instruments\", \"patterns\", \"arrangement\", ...}";
        return std::nullopt;
    }
    static const char* const known[] = {"tempo", "beatsPerBar", "stepsPerBeat", "sampleRate",  "tail",
                                        "gain",  "seed",        "instruments",  "patterns",    "arrangement",
                                        "notes", "channels",    "delay",        "reverb",      "comment",
                                        "width", "dynamics",    "accents",      "ceiling",     "masterLowpass"};
    for (auto& [key, value] : j.items()) {
        if (std::none_of(std::begin(known), std::end(known), [&key = key](const char* k) { return key == k; })) {
            error = "unknown field '" + key + "'";
            return std::nullopt;
        }
    }
    Score s;
    if (!readNumber(j, "tempo", s.tempo, 1, error) ||
        !readNumber(j, "beatsPerBar", s.beatsPerBar, 1, error) ||
        !readNumber(j, "stepsPerBeat", s.stepsPerBeat, 1, error) ||
        !readNumber(j, "sampleRate", s.sampleRate, 8000, error) || !readNumber(j, "tail", s.tail, 0, error) ||
        !readNumber(j, "gain", s.gain, 0, error) || !readNumber(j, "seed", s.seed, 0, error) ||
        !readNumber(j, "channels", s.channels, 1, error))
        return std::nullopt;
    if (j.contains("width") && !readNumber(j, "width", s.width, 0, error)) return std::nullopt;
    if (j.contains("masterLowpass") && !readNumber(j, "masterLowpass", s.masterLowpass, 0, error)) return std::nullopt;
    if (j.contains("ceiling")) {
        if (!j["ceiling"].is_number() || j["ceiling"].get<double>() > 0) {
            error = "'ceiling' must be a number of dB, 0 or below";
            return std::nullopt;
        }
        s.ceiling = j["ceiling"].get<double>();
    }
    if (j.contains("dynamics")) {
        const auto& d = j["dynamics"];
        bool ok = d.is_array();
        for (std::size_t k = 0; ok && k < d.size(); ++k) {
            ok = d[k].is_array() && d[k].size() == 2 && d[k][0].is_number() && d[k][1].is_number();
            if (ok) s.dynamics.emplace_back(d[k][0].get<double>(), d[k][1].get<double>());
            ok = ok && (k == 0 || s.dynamics[k].first > s.dynamics[k - 1].first);
        }
        if (!ok) {
            error = "'dynamics' must be a list of [beat, dB] pairs with rising beats";
            return std::nullopt;
        }
    }
    if (s.channels > 2) {
        error = "'channels' is 1 or 2";
        return std::nullopt;
    }
    for (const char* effect : {"delay", "reverb"}) {
        if (!j.contains(effect)) continue;
        const auto& e = j[effect];
        const bool isDelay = std::string(effect) == "delay";
        if (!e.is_object()) {
            error = std::string("'") + effect + "' must be an object " +
                    (isDelay ? "{\"beats\", \"feedback\"}" : "{\"size\", \"wet\"}");
            return std::nullopt;
        }
        for (auto& [key, value] : e.items()) {
            const bool ok = isDelay ? (key == "beats" || key == "feedback") : (key == "size" || key == "wet");
            if (!ok) {
                error = std::string(effect) + ": unknown field '" + key + "'";
                return std::nullopt;
            }
        }
        if (isDelay ? !readNumber(e, "beats", s.delayBeats, 0.01, error) ||
                          !readNumber(e, "feedback", s.delayFeedback, 0, error)
                    : !readNumber(e, "size", s.reverbSize, 0, error) || !readNumber(e, "wet", s.reverbWet, 0, error)) {
            error = std::string(effect) + ": " + error;
            return std::nullopt;
        }
        if (s.delayFeedback >= 0.95 || s.reverbSize > 1) {
            error = std::string(effect) + ": 'feedback' stays below 0.95 and 'size' at most 1, or it rings forever";
            return std::nullopt;
        }
    }

    if (!j.contains("instruments") || !j["instruments"].is_object() || j["instruments"].empty()) {
        error = "'instruments' must name at least one instrument";
        return std::nullopt;
    }
    for (auto& [name, desc] : j["instruments"].items()) {
        auto in = Instrument::fromJson(desc, "instrument '" + name + "'", error);
        if (!in) return std::nullopt;
        s.instruments.emplace(name, *in);
    }

    std::map<std::string, Pattern> patterns;
    if (j.contains("patterns")) {
        if (!j["patterns"].is_object()) {
            error = "'patterns' must be an object of named patterns";
            return std::nullopt;
        }
        for (auto& [name, desc] : j["patterns"].items()) {
            const std::string where = "pattern '" + name + "'";
            if (!desc.is_object()) {
                error = where + ": expected {\"bars\": n, \"<instrument>\": steps, ...}";
                return std::nullopt;
            }
            Pattern p;
            if (!readNumber(desc, "bars", p.bars, 1, error)) {
                error = where + ": " + error;
                return std::nullopt;
            }
            const std::size_t steps = std::size_t(p.bars) * s.beatsPerBar * s.stepsPerBeat;
            for (auto& [track, text] : desc.items()) {
                if (track == "bars") continue;
                auto in = s.instruments.find(track);
                if (in == s.instruments.end() || !text.is_string()) {
                    error = where + ": '" + track + "' is not an instrument with a string of steps";
                    return std::nullopt;
                }
                auto cells = in->second.pitched() ? tokens(text.get<std::string>())
                                                  : characters(text.get<std::string>());
                // A short or long track is nearly always a typing slip: say where.
                if (cells.size() != steps) {
                    error = where + ", track '" + track + "': " + std::to_string(cells.size()) +
                            " steps, expected " + std::to_string(steps);
                    return std::nullopt;
                }
                p.tracks.emplace(track, std::move(cells));
            }
            patterns.emplace(name, std::move(p));
        }
    }

    const double stepBeats = 1.0 / s.stepsPerBeat;
    auto addTrack = [&](const std::string& instrument, const std::vector<std::string>& cells,
                        double firstBeat, const std::string& where, int transpose = 0,
                        double velocityScale = 1) -> bool {
        const double shift = std::pow(2.0, transpose / 12.0);
        const Instrument& in = s.instruments.at(instrument);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string& c = cells[i];
            const double beat = firstBeat + double(i) * stepBeats;
            if (!in.pitched()) {
                if (c == "x" || c == "X")
                    s.notes.push_back({instrument, beat, stepBeats, 0, velocityScale});
                else if (c == "o")
                    s.notes.push_back({instrument, beat, stepBeats, 0, 0.55 * velocityScale});
                else if (c.size() == 1 && c[0] >= '1' && c[0] <= '9')
                    s.notes.push_back({instrument, beat, stepBeats, 0, (c[0] - '0') / 9.0 * velocityScale});
                else if (c != ".") {
                    error = where + ": step " + std::to_string(i) + " '" + c + "' is not x, o, 1-9 or .";
                    return false;
                }
                continue;
            }
            if (c == "." || c == "-") {
                if (c == "-" && (i == 0 || cells[i - 1] == ".")) {
                    error = where + ": '-' holds nothing at step " + std::to_string(i);
                    return false;
                }
                continue;
            }
            std::string name = c;
            double velocity = 1;
            if (auto atSign = c.find('@'); atSign != std::string::npos) {
                name = c.substr(0, atSign);
                const std::string v = c.substr(atSign + 1);
                char* end = nullptr;
                velocity = std::strtod(v.c_str(), &end);
                if (v.empty() || end != v.c_str() + v.size() || velocity < 0 || velocity > 2) {
                    error = where + ": step " + std::to_string(i) + " '" + c +
                            "': the velocity after '@' is a number from 0 to 2";
                    return false;
                }
            }
            auto f = noteFrequency(name);
            if (!f) {
                error = where + ": step " + std::to_string(i) + " '" + c + "' is not a note name";
                return false;
            }
            std::size_t held = 1;
            while (i + held < cells.size() && cells[i + held] == "-") ++held;
            s.notes.push_back({instrument, beat, double(held) * stepBeats, *f * shift, velocity * velocityScale});
        }
        return true;
    };

    if (j.contains("arrangement")) {
        if (!j["arrangement"].is_array()) {
            error = "'arrangement' must be a list of sections {\"bars\": n, \"play\": [patterns]}";
            return std::nullopt;
        }
        int bar = 0;
        for (std::size_t k = 0; k < j["arrangement"].size(); ++k) {
            const auto& sec = j["arrangement"][k];
            const std::string where = "section " + std::to_string(k);
            int bars = 0;
            if (!sec.is_object() || !sec.contains("bars") || !readNumber(sec, "bars", bars, 1, error) ||
                (sec.contains("play") && !sec["play"].is_array())) {
                error = where + ": expected {\"bars\": n, \"play\": [pattern names]}";
                return std::nullopt;
            }
            for (auto& [key, value] : sec.items()) {
                if (key != "bars" && key != "play" && key != "transpose" && key != "velocity" && key != "name") {
                    error = where + ": unknown field '" + key + "'";
                    return std::nullopt;
                }
            }
            int transpose = 0;
            double velocityScale = 1;
            if (sec.contains("transpose") && (!sec["transpose"].is_number_integer() ||
                                              std::abs(sec["transpose"].get<int>()) > 24)) {
                error = where + ": 'transpose' is a whole number of semitones, -24 to 24";
                return std::nullopt;
            }
            transpose = sec.value("transpose", 0);
            if (!readNumber(sec, "velocity", velocityScale, 0, error)) {
                error = where + ": " + error;
                return std::nullopt;
            }
            for (const auto& name : sec.value("play", nlohmann::json::array())) {
                auto p = name.is_string() ? patterns.find(name.get<std::string>()) : patterns.end();
                if (p == patterns.end()) {
                    error = where + ": unknown pattern " + name.dump();
                    return std::nullopt;
                }
                // The pattern repeats to fill the section; a last partial repeat is cut.
                for (int at = 0; at < bars; at += p->second.bars) {
                    for (auto& [instrument, cells] : p->second.tracks) {
                        const std::size_t perBar = std::size_t(s.beatsPerBar) * s.stepsPerBeat;
                        const std::size_t keep = std::min(cells.size(), std::size_t(bars - at) * perBar);
                        std::vector<std::string> part(cells.begin(), cells.begin() + long(keep));
                        if (!addTrack(instrument, part, double(bar + at) * s.beatsPerBar,
                                      where + ", pattern '" + p->first + "', track '" + instrument + "'",
                                      transpose, velocityScale))
                            return std::nullopt;
                    }
                }
            }
            bar += bars;
        }
        s.bars = bar;
    }

    if (j.contains("accents")) {
        const auto& a = j["accents"];
        if (!a.is_object() || !a.contains("instrument") || !a["instrument"].is_string() ||
            !a.contains("beatsFrom") || !a["beatsFrom"].is_string() || a.size() != 2) {
            error = "'accents' must be {\"instrument\", \"beatsFrom\"}";
            return std::nullopt;
        }
        s.accentInstrument = a["instrument"].get<std::string>();
        s.accentsFrom = a["beatsFrom"].get<std::string>();
        if (!s.instruments.count(s.accentInstrument)) {
            error = "accents: unknown instrument '" + s.accentInstrument + "'";
            return std::nullopt;
        }
    }

    if (j.contains("notes")) {
        if (!j["notes"].is_array()) {
            error = "'notes' must be a list";
            return std::nullopt;
        }
        for (std::size_t k = 0; k < j["notes"].size(); ++k) {
            const auto& n = j["notes"][k];
            const std::string where = "note " + std::to_string(k);
            if (!n.is_object() || !n.contains("instrument") || !n["instrument"].is_string() ||
                !n.contains("beat")) {
                error = where + ": expected {\"instrument\", \"beat\", \"beats\", \"note\", \"velocity\"}";
                return std::nullopt;
            }
            Note note;
            note.instrument = n["instrument"].get<std::string>();
            auto in = s.instruments.find(note.instrument);
            if (in == s.instruments.end()) {
                error = where + ": unknown instrument '" + note.instrument + "'";
                return std::nullopt;
            }
            if (!readNumber(n, "beat", note.beat, 0, error) ||
                !readNumber(n, "beats", note.beats, 0, error) ||
                !readNumber(n, "velocity", note.velocity, 0, error)) {
                error = where + ": " + error;
                return std::nullopt;
            }
            if (in->second.pitched()) {
                auto f = n.contains("note") && n["note"].is_string()
                             ? noteFrequency(n["note"].get<std::string>())
                             : std::nullopt;
                if (!f) {
                    error = where + ": a pitched note needs a \"note\" name";
                    return std::nullopt;
                }
                note.frequency = *f;
            }
            s.notes.push_back(note);
            s.bars = std::max(s.bars, int(std::ceil((note.beat + note.beats) / s.beatsPerBar)));
        }
    }

    // Stable order: the noise each note draws must not depend on how the file groups them.
    std::stable_sort(s.notes.begin(), s.notes.end(), [](const Note& a, const Note& b) {
        if (a.beat != b.beat) return a.beat < b.beat;
        return a.instrument < b.instrument;
    });
    if (s.bars <= 0) {
        error = "the score has no bars: give an arrangement or notes";
        return std::nullopt;
    }
    return s;
}
