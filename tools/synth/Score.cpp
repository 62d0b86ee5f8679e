/*
 * Turns a JSON score into one flat list of notes, each with an instrument, a start and length in
 * beats, a frequency and a velocity, and answers timing and level questions about it. fromJson
 * reads the instruments first, because patterns, accents, ducking and loose notes look them up by
 * name, then the patterns, then the arrangement that lays those patterns out along the bars. Any
 * failure stops the reading and gives no score. The notes end up sorted by beat and instrument,
 * and addAccents restores that order after it adds its own.
 */
#include "tools/synth/Score.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/core/RecordReader.h"

namespace {

// The cast matters: std::isspace is undefined for a negative char, which a byte of non-ASCII text
// can be. The bar sign counts as a gap, so a track can mark its bars without adding steps.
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
    // The last word has no gap after it unless the text ends in one, so it is stored here.
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Splits a drum track, where one character is one step, so "x..o x..." and "x..ox..." give the
// same eight steps.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (char c : text)
        if (!isGrouping(c)) out.emplace_back(1, c);
    return out;
}

// Once fromJson has stored a pattern, each of its tracks holds exactly bars * beatsPerBar *
// stepsPerBeat cells, rests included. The arrangement relies on this when it cuts a repeat at a
// bar line.
struct Pattern {
    int bars = 1;
    std::map<std::string, std::vector<std::string>> tracks;  // instrument -> steps
};

}  // namespace

// Reads the dynamics as straight lines in dB between points, held level before the first and after
// the last, and returns a linear factor. With points (0, -12) and (8, 0), beat 4 gives f = 0.5, so
// -6 dB and a factor of about 0.5.
double Score::dynamicsGain(double beat) const {
    if (dynamics.empty()) return 1;
    double db = dynamics.front().second;
    if (beat >= dynamics.back().first)
        db = dynamics.back().second;
    else if (beat > dynamics.front().first) {
        // The two tests above leave a beat strictly inside the range, so a later point exists and
        // hi - 1 is a valid one. fromJson demands rising beats, which keeps the divisor below from
        // being zero.
        auto hi = std::upper_bound(dynamics.begin(), dynamics.end(), beat,
                                   [](double b, const std::pair<double, double>& p) { return b < p.first; });
        auto lo = hi - 1;
        const double f = (beat - lo->first) / (hi->first - lo->first);
        db = lo->second + f * (hi->second - lo->second);
    }
    // These are amplitude decibels, hence the 20: -20 dB is a tenth of the level.
    return std::pow(10.0, db / 20);
}

// Needs a score whose accentInstrument names one of its instruments, as at() throws otherwise.
// Each beat gets a quarter-beat note at full velocity, at 880 Hz (A5) if the instrument is
// pitched. The sort then uses the same order as fromJson, and being stable it leaves a new accent
// behind an existing note of the same beat and instrument.
void Score::addAccents(const std::vector<double>& beats) {
    const Instrument& in = instruments.at(accentInstrument);
    const double freq = in.pitched() ? 880.0 : 0.0;
    for (double b : beats) notes.push_back({accentInstrument, b, 0.25, freq, 1.0});
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
        if (a.beat != b.beat) return a.beat < b.beat;
        return a.instrument < b.instrument;
    });
}

// Gives the start, in seconds, of each note whose instrument is marked as an onset and whose
// velocity reaches the minimum. A silent note, with zero gain or velocity, is left out even when
// minVelocity is 0. Two drums on one beat give the same time twice.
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

// Rounds to the nearest sample rather than cutting off, so a length that lands just under a whole
// number through floating point doesn't lose one.
long Score::lengthSamples() const { return long(std::llround(lengthSeconds() * sampleRate)); }

// Reads a letter in either case, an optional # or b, then an octave that may be negative. "A4"
// gives 5 * 12 + 9 = 69 and so 440 Hz; "Bb3" gives 4 * 12 + 10 = 58, about 233 Hz.
std::optional<double> Score::noteFrequency(const std::string& name) {
    // Semitones above C, because octave numbers change at C and not at A. The table starts at A so
    // that the letter can index it directly.
    static const int semitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) return std::nullopt;
    const char letter = char(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int n = semitone[letter - 'A'];
    std::size_t at = 1;
    // Only the second character can be an accidental, so the first b of "bb3" is the note and the
    // second the flat. The offset may leave 0..11: "Cb4" becomes -1 and lands on the same pitch as
    // B3.
    if (name[at] == '#')
        n += 1, ++at;
    else if (name[at] == 'b')
        n -= 1, ++at;
    if (at >= name.size()) return std::nullopt;
    int octave = 0;
    bool negative = false;
    // The minus belongs to the octave, so "C-1" is MIDI note 0. A name that ends here, such as
    // "C#" or "C-", has no octave and is refused.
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
    engine::RecordReader r(j, "score", error);
    Score s;
    std::vector<std::array<double, 2>> dynamics;
    if (!r.object({"tempo",   "beatsPerBar",   "stepsPerBeat", "sampleRate",  "tail",     "gain",
                   "seed",    "instruments",   "patterns",     "arrangement", "notes",    "channels",
                   "delay",   "reverb",        "comment",      "width",       "dynamics", "accents",
                   "ceiling", "masterLowpass", "duck"},
                  "a score is an object {\"tempo\", \"instruments\", \"patterns\", \"arrangement\", ...}") ||
        !r.field("tempo", s.tempo, {1}) || !r.field("beatsPerBar", s.beatsPerBar, {1}) ||
        !r.field("stepsPerBeat", s.stepsPerBeat, {1}) || !r.field("sampleRate", s.sampleRate, {8000}) ||
        !r.field("tail", s.tail, {0}) || !r.field("gain", s.gain, {0}) || !r.field("seed", s.seed, {0}) ||
        !r.field("channels", s.channels, {1, 2, "is 1 or 2"}) || !r.field("width", s.width, {0}) ||
        !r.field("masterLowpass", s.masterLowpass, {0}) ||
        !r.field("ceiling", s.ceiling, {-1e9, 0, "is a number of dB, 0 or below"}) ||
        !r.field("dynamics", dynamics))
        return std::nullopt;
    // Equal beats are refused along with falling ones, since dynamicsGain divides by the distance
    // between neighbouring points.
    for (std::size_t k = 0; k < dynamics.size(); ++k) {
        if (k > 0 && dynamics[k][0] <= dynamics[k - 1][0]) {
            r.fieldFail("dynamics", "is a list of [beat, dB] pairs with rising beats");
            return std::nullopt;
        }
        s.dynamics.emplace_back(dynamics[k][0], dynamics[k][1]);
    }
    if (r.has("delay")) {
        engine::RecordReader d(j["delay"], "delay", error);
        if (!d.object({"beats", "feedback"}, "expected {\"beats\", \"feedback\"}") ||
            !d.field("beats", s.delayBeats, {0.01}) ||
            !d.field("feedback", s.delayFeedback, {0, 0.95 - 1e-9, "stays below 0.95, or it rings forever"}))
            return std::nullopt;
    }
    if (r.has("reverb")) {
        engine::RecordReader v(j["reverb"], "reverb", error);
        if (!v.object({"size", "wet"}, "expected {\"size\", \"wet\"}") ||
            !v.field("size", s.reverbSize, {0, 1, "is at most 1, or it rings forever"}) ||
            !v.field("wet", s.reverbWet, {0}))
            return std::nullopt;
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
            if (!engine::RecordReader(desc, where, error).field("bars", p.bars, {1})) return std::nullopt;
            // The step count each track must match: 2 bars of 4 beats with 4 steps each make 32.
            // The cast comes first so that the whole product is worked out in size_t.
            const std::size_t steps = std::size_t(p.bars) * s.beatsPerBar * s.stepsPerBeat;
            for (auto& [track, text] : desc.items()) {
                // This key sits among the track names but holds the pattern's length, which was
                // read above.
                if (track == "bars") continue;
                auto in = s.instruments.find(track);
                if (in == s.instruments.end() || !text.is_string()) {
                    error = where + ": '" + track + "' is not an instrument with a string of steps";
                    return std::nullopt;
                }
                // The instrument decides how the text is split, so changing its type between drum
                // and pitched changes how many steps the same string holds. Only the count is
                // checked here; what the cells say is checked by addTrack, when a section plays
                // the pattern.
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
    // Turns one track's cells into notes from firstBeat on, and returns false with `error` set at
    // the first cell it can't read. `where` opens the message, so the section, pattern and track
    // can be found.
    auto addTrack = [&](const std::string& instrument, const std::vector<std::string>& cells,
                        double firstBeat, const std::string& where, int transpose = 0,
                        double velocityScale = 1) -> bool {
        // Equal-tempered semitones as a frequency factor: 12 doubles the pitch and -12 halves it.
        // Drums don't use it.
        const double shift = std::pow(2.0, transpose / 12.0);
        const Instrument& in = s.instruments.at(instrument);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string& c = cells[i];
            const double beat = firstBeat + double(i) * stepBeats;
            // A drum cell is a hit of its own, one step long: x is full, o is 0.55, and a digit is
            // ninths, so 3 gives a third and 9 equals x. The section's velocity scales them all.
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
            // A hold makes no note here, because the note that began it has already counted it. It
            // must follow a note or another hold, and as each repeat of a pattern comes in as its
            // own call, a note can't be held over from one repeat into the next.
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
            // Counts the note's own step and the holds after it: "C4 - - ." gives 3 steps, or 0.75
            // beats at four steps a beat.
            std::size_t held = 1;
            while (i + held < cells.size() && cells[i + held] == "-") ++held;
            s.notes.push_back(
                {instrument, beat, double(held) * stepBeats, *f * shift, velocity * velocityScale});
        }
        return true;
    };

    if (j.contains("arrangement")) {
        if (!j["arrangement"].is_array()) {
            error = "'arrangement' must be a list of sections {\"bars\": n, \"play\": [patterns]}";
            return std::nullopt;
        }
        // The bar where the current section starts. Sections follow one another, while the
        // patterns within one all start together on this bar.
        int bar = 0;
        for (std::size_t k = 0; k < j["arrangement"].size(); ++k) {
            const auto& sec = j["arrangement"][k];
            const std::string where = "section " + std::to_string(k);
            int bars = 0, transpose = 0;
            double velocityScale = 1;
            std::string sectionName;
            std::vector<std::string> play;
            engine::RecordReader sr(sec, where, error);
            if (!sr.object({"bars", "play", "transpose", "velocity", "name"},
                           "expected {\"bars\": n, \"play\": [pattern names]}") ||
                !sr.required("bars", bars, {1}) || !sr.field("play", play) ||
                !sr.field("name", sectionName) ||
                !sr.field("transpose", transpose, {-24, 24, "is a whole number of semitones, -24 to 24"}) ||
                !sr.field("velocity", velocityScale, {0}))
                return std::nullopt;
            for (const std::string& name : play) {
                auto p = patterns.find(name);
                if (p == patterns.end()) {
                    sr.fail("unknown pattern \"" + name + "\"");
                    return std::nullopt;
                }
                // The pattern repeats to fill the section; a last partial repeat is cut.
                for (int at = 0; at < bars; at += p->second.bars) {
                    for (auto& [instrument, cells] : p->second.tracks) {
                        const std::size_t perBar = std::size_t(s.beatsPerBar) * s.stepsPerBeat;
                        // In a 5-bar section a 2-bar pattern starts at bars 0, 2 and 4, and the
                        // last time only one bar's worth of cells is kept. As the cut comes before
                        // addTrack, a note held across it ends at the section's edge.
                        const std::size_t keep = std::min(cells.size(), std::size_t(bars - at) * perBar);
                        std::vector<std::string> part(cells.begin(), cells.begin() + long(keep));
                        if (!addTrack(instrument, part, double(bar + at) * s.beatsPerBar,
                                      where + ", pattern '" + p->first + "', track '" + instrument + "'",
                                      transpose, velocityScale))
                            return std::nullopt;
                    }
                }
            }
            // Moves on by the section's length whatever it played, so a section with an empty play
            // list is a stretch of silence.
            bar += bars;
        }
        s.bars = bar;
    }

    if (j.contains("accents")) {
        const auto& a = j["accents"];
        // The size test refuses unknown keys: besides the two required ones, only "follow" may add
        // to the count.
        if (!a.is_object() || !a.contains("instrument") || !a["instrument"].is_string() ||
            !a.contains("beatsFrom") || !a["beatsFrom"].is_string() || a.size() != 2 + a.count("follow")) {
            error = "'accents' must be {\"instrument\", \"beatsFrom\"} and maybe \"follow\"";
            return std::nullopt;
        }
        if (!engine::RecordReader(a, "accents", error)
                 .field("follow", s.accentFollow, {0, 1, "is a share of the dynamics from 0 to 1"}))
            return std::nullopt;
        // Only the settings are kept here. The accent notes themselves come from addAccents, which
        // takes its beats from the caller; the check below makes its instrument lookup succeed.
        s.accentInstrument = a["instrument"].get<std::string>();
        s.accentsFrom = a["beatsFrom"].get<std::string>();
        if (!s.instruments.count(s.accentInstrument)) {
            error = "accents: unknown instrument '" + s.accentInstrument + "'";
            return std::nullopt;
        }
    }

    if (r.has("duck")) {
        engine::RecordReader d(j["duck"], "duck", error);
        if (!d.object({"by", "depth", "release"}, "expected {\"by\", \"depth\", \"release\"}") ||
            !d.required("by", s.duckBy) ||
            !d.field("depth", s.duckDepth, {0, 60, "is a number of dB, 0 to 60"}) ||
            !d.field("release", s.duckRelease, {0.001, 10, "is a number of seconds"}))
            return std::nullopt;
        auto by = s.instruments.find(s.duckBy);
        // Pitched instruments are refused, so ducking can only be tied to a drum.
        if (by == s.instruments.end() || by->second.pitched()) {
            d.fieldFail("by", "names no drum of the score");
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
            engine::RecordReader nr(n, "note " + std::to_string(k), error);
            Note note;
            std::string noteName;
            if (!nr.object({"instrument", "beat", "beats", "note", "velocity"},
                           "expected {\"instrument\", \"beat\", \"beats\", \"note\", \"velocity\"}") ||
                !nr.required("instrument", note.instrument) || !nr.required("beat", note.beat, {0}) ||
                !nr.field("beats", note.beats, {0}) || !nr.field("velocity", note.velocity, {0}) ||
                !nr.field("note", noteName))
                return std::nullopt;
            auto in = s.instruments.find(note.instrument);
            if (in == s.instruments.end()) {
                nr.fail("unknown instrument '" + note.instrument + "'");
                return std::nullopt;
            }
            // Pitched instruments need a readable note name, while a name given to a drum is
            // ignored. Section transpose and velocity don't touch these notes.
            if (in->second.pitched()) {
                auto f = noteFrequency(noteName);
                if (!f) {
                    nr.fail("a pitched note needs a \"note\" name");
                    return std::nullopt;
                }
                note.frequency = *f;
            }
            s.notes.push_back(note);
            // Loose notes can lengthen the score but never shorten it. In 4-beat bars, a note at
            // beat 14 lasting 4 beats ends at 18, and 18 / 4 = 4.5 rounds up to 5 bars.
            s.bars = std::max(s.bars, int(std::ceil((note.beat + note.beats) / s.beatsPerBar)));
        }
    }

    // Stable order: the noise each note draws must not depend on how the file groups them.
    std::stable_sort(s.notes.begin(), s.notes.end(), [](const Note& a, const Note& b) {
        // Notes equal in both beat and instrument keep the order they were added in, arrangement
        // before loose notes. Keep this comparison the same as the one in addAccents.
        if (a.beat != b.beat) return a.beat < b.beat;
        return a.instrument < b.instrument;
    });
    // Each section has at least one bar, so this catches a score with no sections and no notes
    // that reach past beat 0.
    if (s.bars <= 0) {
        error = "the score has no bars: give an arrangement or notes";
        return std::nullopt;
    }
    return s;
}
