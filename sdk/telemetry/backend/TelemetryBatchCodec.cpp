/*
 * Turns telemetry batches into protocol-buffer bytes and back, and prints such bytes as JSON.
 * Encoding copies a TelemetryBatch field by field into the generated message and serializes it.
 * Decoding and printing both start with parse, which checks the header and the histogram sizes
 * before the contents are used; decoding then fills a fresh TelemetryBatch, while printing walks
 * the message itself. JSON is built from the inside out: inner objects become finished strings
 * that the enclosing ones take in, so each must be told its depth beforehand.
 */
#include "sdk/telemetry/backend/TelemetryBatchCodec.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "sdk/telemetry/backend/telemetry_batch.pb.h"

namespace sdk {

namespace pb = tonvia::telemetry;

namespace {

// Enumerations cross by number, so the numbering here and in the schema must stay equal. The
// leading :: picks the generated types, which share their names with those in sdk.
void put(const Annotation& a, ::Annotation& m) {
    m.set_scene(::Scene(int(a.scene)));
    m.set_game_difficulty(::Difficulty(int(a.game_difficulty)));
    m.set_graphic_level(::Graphic(int(a.graphic_level)));
}
Annotation get(const ::Annotation& m) {
    return {sdk::Scene(int(m.scene())), sdk::Difficulty(int(m.game_difficulty())),
            sdk::Graphic(int(m.graphic_level()))};
}
void put(const LoadingTimeMetadata& d, pb::LoadingTimeMetadata& m) {
    m.set_state(int(d.state));
    m.set_source(int(d.source));
    m.set_compression_level(d.compression_level);
    m.set_network_connectivity(int(d.network_connectivity));
    m.set_network_transfer_speed_bps(d.network_transfer_speed_bps);
    m.set_network_latency_ns(d.network_latency_ns);
}
// Numbers are cast without a range check: a state with no name here, say 9, stays 9 and would be
// encoded as 9 again.
LoadingTimeMetadata get(const pb::LoadingTimeMetadata& m) {
    LoadingTimeMetadata d;
    d.state = LoadingState(m.state());
    d.source = LoadingSource(m.source());
    d.compression_level = m.compression_level();
    d.network_connectivity = NetworkConnectivity(m.network_connectivity());
    d.network_transfer_speed_bps = m.network_transfer_speed_bps();
    d.network_latency_ns = m.network_latency_ns();
    return d;
}

// The common gate of decode and toJson. On false, error holds the reason and b must not be used.
bool parse(const std::string& bytes, pb::Batch& b, std::string& error) {
    if (!b.ParseFromString(bytes)) {
        error = "not a telemetry batch (unreadable)";
        return false;
    }
    // Protocol-buffer parsing skips fields it does not know, so bytes of some other message can
    // get this far. The format string is what identifies a batch.
    if (b.format() != TelemetryBatchCodec::kFormat) {
        error = "not a telemetry batch (no batch header)";
        return false;
    }
    for (auto& h : b.frame_times()) {
        // A histogram must hold exactly kBuckets + 1 counts; decode copies them without looking at
        // the length again.
        if (h.counts_size() != TelemetryBatch::kBuckets + 1) {
            error = "damaged telemetry batch (frame histogram of " + std::to_string(h.counts_size()) +
                    " buckets)";
            return false;
        }
    }
    return true;
}

// The batch as JSON, laid out as the reflection-based printer of the full protobuf runtime lays it
// out (one space per level, 64-bit numbers as strings, every plain field even at its default,
// unset messages left out), so the tool prints what it always printed. The generated code is
// the lite kind, which has no reflection: the fields are walked by hand.
class JsonOut {
public:
    using Members = std::vector<std::pair<const char*, std::string>>;

    // Names are written unescaped, so they must be plain identifiers, and values must already be
    // JSON text. Members come out in the order given.
    static std::string object(const Members& members, int depth) {
        std::vector<std::string> items;
        items.reserve(members.size());
        for (auto& [name, value] : members) items.push_back("\"" + std::string(name) + "\": " + value);
        return block('{', '}', items, depth);
    }
    static std::string array(const std::vector<std::string>& items, int depth) {
        return block('[', ']', items, depth);
    }
    static std::string number(std::int64_t v) { return std::to_string(v); }
    static std::string quoted(std::uint64_t v) { return "\"" + std::to_string(v) + "\""; }
    // Shortest of 15 or 17 digits that reads back as the same value.
    static std::string number(double v) {
        // JSON has no number for NaN or the infinities, so they go out as strings. They are caught
        // first because printf would write a bare nan or inf.
        if (std::isnan(v)) return "\"NaN\"";
        if (std::isinf(v)) return v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.15g", v);
        // 0.1 survives 15 digits and prints as 0.1. The sum 0.1 + 0.2 gives 0.3 at 15 digits,
        // which reads back as a different value, so it is printed again as 0.30000000000000004.
        if (std::strtod(buf, nullptr) != v) std::snprintf(buf, sizeof buf, "%.17g", v);
        return buf;
    }
    // An enumeration by its name, or by its number when the schema has no name for it.
    static std::string enumeration(const std::string& name, int value) {
        return name.empty() ? std::to_string(value) : "\"" + name + "\"";
    }
    static std::string string(const std::string& utf8) {
        std::string s = "\"";
        // The step is made at the end of the body: decode sets len to at least 1, so the walk
        // moves on even over a malformed byte.
        for (std::size_t i = 0; i < utf8.size();) {
            std::size_t len = 1;
            char32_t c = decode(utf8, i, len);
            if (const char* e = shortEscape(c)) {
                s += e;
            } else if (escaped(c)) {
                if (c >= 0x10000) {
                    char32_t v = c - 0x10000;
                    s += unicode(0xd800 + (v >> 10)) + unicode(0xdc00 + (v & 0x3ff));
                } else {
                    s += unicode(c);
                }
            } else {
                // Other characters keep their original bytes, so ordinary non-ASCII text stays
                // UTF-8 in the output.
                s.append(utf8, i, len);
            }
            i += len;
        }
        return s + "\"";
    }

private:
    static std::string pad(int depth) { return std::string(std::size_t(depth), ' '); }
    // One item a line, a level deeper than the brackets; empty ones stay on one line.
    static std::string block(char open, char close, const std::vector<std::string>& items, int depth) {
        std::string s(1, open);
        if (items.empty()) return s + close;
        s += '\n';
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Only the first line of an item is padded here. The later lines of a nested object
            // were padded when it was built, so it must have been built with this depth + 1 for
            // its closing bracket to line up.
            s += pad(depth + 1) + items[i];
            s += i + 1 < items.size() ? ",\n" : "\n";
        }
        return s + pad(depth) + close;
    }
    // The characters JSON has a two-character escape for.
    static const char* shortEscape(char32_t c) {
        static constexpr std::pair<char32_t, const char*> kShort[] = {
            {'"', "\\\""}, {'\\', "\\\\"}, {'\b', "\\b"}, {'\t', "\\t"},
            {'\n', "\\n"}, {'\f', "\\f"},  {'\r', "\\r"}};
        for (auto [ch, escape] : kShort)
            if (c == ch) return escape;
        return nullptr;
    }
    static std::string unicode(char32_t c) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(c));
        return buf;
    }
    // Control characters, markup brackets, and the invisible format and separator characters
    // that break a line or hide text in a viewer.
    static bool escaped(char32_t c) {
        static constexpr std::pair<char32_t, char32_t> kRanges[] = {
            {0x00, 0x1f},       {'<', '<'},         {'>', '>'},        {0x7f, 0x9f},     {0xad, 0xad},
            {0x600, 0x603},     {0x6dd, 0x6dd},     {0x70f, 0x70f},    {0x17b4, 0x17b5}, {0x200b, 0x200f},
            {0x2028, 0x202e},   {0x2060, 0x2064},   {0x206a, 0x206f},  {0xfeff, 0xfeff}, {0xfff9, 0xfffb},
            {0x1d173, 0x1d17a}, {0xe0001, 0xe0001}, {0xe0020, 0xe007f}};
        for (auto [lo, hi] : kRanges)
            if (c >= lo && c <= hi) return true;
        return false;
    }
    // One code point of well-formed UTF-8 (the parser refuses any other string); a stray byte
    // stands for itself.
    static char32_t decode(const std::string& s, std::size_t i, std::size_t& len) {
        auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
        unsigned char b0 = byte(i);
        // The lead byte tells the length: 0xe2 means three bytes. A continuation byte, 0x80 to
        // 0xbf, in lead position falls through to 1.
        len = b0 < 0x80 ? 1 : b0 >= 0xf0 ? 4 : b0 >= 0xe0 ? 3 : b0 >= 0xc0 ? 2 : 1;
        // A sequence cut short by the end of the string is read as one byte, so the loop below
        // stays inside the string.
        if (i + len > s.size()) len = 1;
        if (len == 1) return b0;
        // The mask drops the length bits of the lead byte, and each further byte adds six bits.
        // For e2 80 a8, 0xe2 & 0x0f is 2, then 0x80, then 0x2028, the line separator that
        // escaped() catches.
        char32_t c = b0 & (0x7f >> len);
        for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (byte(i + k) & 0x3f);
        return c;
    }
};

std::string printAnnotation(const ::Annotation& a, int depth) {
    return JsonOut::object(
        {{"scene", JsonOut::enumeration(::Scene_Name(a.scene()), a.scene())},
         {"game_difficulty",
          JsonOut::enumeration(::Difficulty_Name(a.game_difficulty()), a.game_difficulty())},
         {"graphic_level", JsonOut::enumeration(::Graphic_Name(a.graphic_level()), a.graphic_level())}},
        depth);
}

std::string printMetadata(const pb::LoadingTimeMetadata& m, int depth) {
    // The casts choose the integer overload of number: a 32-bit integer converts equally well to
    // int64 and double, so a bare call would be ambiguous.
    return JsonOut::object({{"state", JsonOut::number(std::int64_t(m.state()))},
                            {"source", JsonOut::number(std::int64_t(m.source()))},
                            {"compression_level", JsonOut::number(std::int64_t(m.compression_level()))},
                            {"network_connectivity", JsonOut::number(std::int64_t(m.network_connectivity()))},
                            {"network_transfer_speed_bps", JsonOut::quoted(m.network_transfer_speed_bps())},
                            {"network_latency_ns", JsonOut::quoted(m.network_latency_ns())}},
                           depth);
}

std::string printBatch(const pb::Batch& b) {
    // Depths: the batch's members at 1, list items at 2, their members at 3.
    std::vector<std::string> frames, events, groups;
    for (auto& h : b.frame_times()) {
        JsonOut::Members m;
        // Reading an unset message yields default values, so without this test an absent
        // annotation would print as if it had been written.
        if (h.has_annotation()) m.emplace_back("annotation", printAnnotation(h.annotation(), 3));
        if (h.has_fidelity())
            m.emplace_back(
                "fidelity",
                JsonOut::object({{"level", JsonOut::number(std::int64_t(h.fidelity().level()))}}, 3));
        m.emplace_back("bucket_ms", JsonOut::number(h.bucket_ms()));
        std::vector<std::string> counts;
        for (auto c : h.counts()) counts.push_back(JsonOut::number(std::int64_t(c)));
        m.emplace_back("counts", JsonOut::array(counts, 3));
        m.emplace_back("frames", JsonOut::quoted(h.frames()));
        frames.push_back(JsonOut::object(m, 2));
    }
    for (auto& e : b.loading_events()) {
        JsonOut::Members m;
        if (e.has_annotation()) m.emplace_back("annotation", printAnnotation(e.annotation(), 3));
        if (e.has_metadata()) m.emplace_back("metadata", printMetadata(e.metadata(), 3));
        m.emplace_back("group_id", JsonOut::quoted(e.group_id()));
        m.emplace_back("duration_ns", JsonOut::quoted(e.duration_ns()));
        events.push_back(JsonOut::object(m, 2));
    }
    for (auto& g : b.loading_groups()) {
        JsonOut::Members m;
        m.emplace_back("id", JsonOut::quoted(g.id()));
        if (g.has_metadata()) m.emplace_back("metadata", printMetadata(g.metadata(), 3));
        if (g.has_annotation()) m.emplace_back("annotation", printAnnotation(g.annotation(), 3));
        m.emplace_back("duration_ns", JsonOut::quoted(g.duration_ns()));
        groups.push_back(JsonOut::object(m, 2));
    }
    return JsonOut::object({{"format", JsonOut::string(b.format())},
                            {"session_id", JsonOut::string(b.session_id())},
                            {"sequence", JsonOut::number(std::int64_t(b.sequence()))},
                            {"written_unix_ms", JsonOut::quoted(b.written_unix_ms())},
                            {"frame_times", JsonOut::array(frames, 1)},
                            {"loading_events", JsonOut::array(events, 1)},
                            {"loading_groups", JsonOut::array(groups, 1)}},
                           0);
}

}  // namespace

std::string TelemetryBatchCodec::encode(const TelemetryBatch& batch) {
    pb::Batch b;
    b.set_format(kFormat);
    b.set_session_id(batch.sessionId);
    b.set_sequence(batch.sequence);
    b.set_written_unix_ms(batch.writtenUnixMs);
    for (auto& h : batch.frameTimes) {
        auto* m = b.add_frame_times();
        // mutable_annotation marks the submessage as present even when its fields are at their
        // defaults, so toJson shows it.
        put(h.annotation, *m->mutable_annotation());
        m->mutable_fidelity()->set_level(h.fidelity.level);
        // The width is stored with each histogram, so toJson can print it from the bytes alone.
        m->set_bucket_ms(TelemetryBatch::kBucketMs);
        for (auto c : h.counts) m->add_counts(c);
        m->set_frames(h.frames);
    }
    for (auto& e : batch.loadingEvents) {
        auto* m = b.add_loading_events();
        put(e.annotation, *m->mutable_annotation());
        put(e.metadata, *m->mutable_metadata());
        m->set_group_id(e.groupId);
        m->set_duration_ns(e.durationNs);
    }
    for (auto& g : batch.loadingGroups) {
        auto* m = b.add_loading_groups();
        m->set_id(g.id);
        put(g.metadata, *m->mutable_metadata());
        // Without this call the submessage stays absent, which is how decode learns that
        // hasAnnotation is false.
        if (g.hasAnnotation) put(g.annotation, *m->mutable_annotation());
        m->set_duration_ns(g.durationNs);
    }
    return b.SerializeAsString();
}

bool TelemetryBatchCodec::decode(const std::string& bytes, TelemetryBatch& out, std::string& error) {
    pb::Batch b;
    if (!parse(bytes, b, error)) return false;
    // Reset only after parsing has succeeded: a refused input leaves the caller's batch as it was,
    // and an accepted one does not add to old entries.
    out = TelemetryBatch{};
    out.sessionId = b.session_id();
    out.sequence = b.sequence();
    out.writtenUnixMs = b.written_unix_ms();
    for (auto& m : b.frame_times()) {
        TelemetryBatch::FrameHistogram h;
        // An absent annotation or fidelity does not fail here; the accessor returns a default
        // message, which gives default values.
        h.annotation = get(m.annotation());
        h.fidelity.level = m.fidelity().level();
        h.counts.assign(m.counts().begin(), m.counts().end());
        h.frames = m.frames();
        out.frameTimes.push_back(std::move(h));
    }
    for (auto& m : b.loading_events())
        out.loadingEvents.push_back({get(m.annotation()), get(m.metadata()), m.group_id(), m.duration_ns()});
    // Values are matched to members by position, so their order must follow TelemetryBatch. For a
    // group without an annotation, the flag is false and the annotation holds defaults.
    for (auto& m : b.loading_groups())
        out.loadingGroups.push_back(
            {m.id(), get(m.metadata()), m.has_annotation(), get(m.annotation()), m.duration_ns()});
    return true;
}

bool TelemetryBatchCodec::toJson(const std::string& bytes, std::string& json, std::string& error) {
    pb::Batch b;
    if (!parse(bytes, b, error)) return false;
    // Prints the parsed message and not a decoded TelemetryBatch, so submessages missing from the
    // bytes are missing from the JSON too. On failure json is left untouched.
    json = printBatch(b);
    return true;
}

}  // namespace sdk
