/*
 * Converts telemetry batches to protocol-buffer bytes, back again, and from bytes to readable
 * JSON. Writing fills a generated message field by field and serializes it. Both reading paths, to
 * structs and to JSON, first pass through one shared check that refuses unreadable, foreign or
 * misshapen bytes, so they accept exactly the same input. Small overloaded converters, chosen by
 * argument type, move the nested annotation and metadata records between the two sides. No state
 * is kept between calls.
 */
#include "sdk/telemetry/backend/TelemetryBatchCodec.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "sdk/telemetry/backend/telemetry_batch.pb.h"

namespace sdk {

namespace pb = tonvia::telemetry;

namespace {

// Enumerations cross as plain integers, so the game's enumerations and the schema's must give the
// same number to the same meaning. Renumbering one side still compiles, but changes what stored
// batches say.
void put(const Annotation& a, ::Annotation& m) {
    m.set_scene(::Scene(int(a.scene)));
    m.set_game_difficulty(::Difficulty(int(a.game_difficulty)));
    m.set_graphic_level(::Graphic(int(a.graphic_level)));
}
// Makes no range check: whatever number the message holds is cast as it is. An unset message reads
// as protobuf's defaults, so the result is still fully filled.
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

// True only when all three checks pass; `error` is written only on failure. After false, `b` may
// be partly filled and must be dropped, as both callers do with their local message.
bool parse(const std::string& bytes, pb::Batch& b, std::string& error) {
    if (!b.ParseFromString(bytes)) {
        error = "not a telemetry batch (unreadable)";
        return false;
    }
    // Protobuf accepts bytes that merely happen to fit its wire format; empty input, for one, can
    // parse into a message with nothing set. The exact match with kFormat turns those away.
    if (b.format() != TelemetryBatchCodec::kFormat) {
        error = "not a telemetry batch (no batch header)";
        return false;
    }
    // Each histogram must hold 100 + 1 = 101 counts, so readers can index the buckets without
    // checking. A single one with 100 refuses the whole batch; a batch with no histograms passes.
    for (auto& h : b.frame_times()) {
        if (h.counts_size() != TelemetryBatch::kBuckets + 1) {
            error = "damaged telemetry batch (frame histogram of " + std::to_string(h.counts_size()) +
                    " buckets)";
            return false;
        }
    }
    return true;
}

// The batch as JSON in protobuf's own mapping (64-bit numbers as strings, every plain field even
// at its default, unset messages left out, enumerations by name), built with the JSON library: the
// generated code is the lite kind, which has no reflection for protobuf's printer.
using Json = nlohmann::ordered_json;

// A JSON reader that keeps numbers as doubles is inexact above 2^53: 9007199254740993 would come
// back as 9007199254740992. As a string every digit survives.
Json quoted(std::uint64_t v) { return std::to_string(v); }
// By its name, or by its number when the schema has no name for it.
Json enumeration(const std::string& name, int value) { return name.empty() ? Json(value) : Json(name); }

Json printAnnotation(const ::Annotation& a) {
    return Json{{"scene", enumeration(::Scene_Name(a.scene()), a.scene())},
                {"game_difficulty", enumeration(::Difficulty_Name(a.game_difficulty()), a.game_difficulty())},
                {"graphic_level", enumeration(::Graphic_Name(a.graphic_level()), a.graphic_level())}};
}

Json printMetadata(const pb::LoadingTimeMetadata& m) {
    return Json{{"state", std::int64_t(m.state())},
                {"source", std::int64_t(m.source())},
                {"compression_level", std::int64_t(m.compression_level())},
                {"network_connectivity", std::int64_t(m.network_connectivity())},
                {"network_transfer_speed_bps", quoted(m.network_transfer_speed_bps())},
                {"network_latency_ns", quoted(m.network_latency_ns())}};
}

// The ordered JSON type keeps insertion order, so the order of the statements here is the order of
// the fields in the output.
std::string printBatch(const pb::Batch& b) {
    Json frames = Json::array(), events = Json::array(), groups = Json::array();
    for (auto& h : b.frame_times()) {
        Json m = Json::object();
        // Only nested messages are tested for presence, which lets a reader tell a missing
        // annotation from one whose values are all zero.
        if (h.has_annotation()) m["annotation"] = printAnnotation(h.annotation());
        if (h.has_fidelity()) m["fidelity"] = Json{{"level", std::int64_t(h.fidelity().level())}};
        m["bucket_ms"] = h.bucket_ms();
        Json counts = Json::array();
        for (auto c : h.counts()) counts.push_back(std::int64_t(c));
        m["counts"] = std::move(counts);
        m["frames"] = quoted(h.frames());
        frames.push_back(std::move(m));
    }
    for (auto& e : b.loading_events()) {
        Json m = Json::object();
        if (e.has_annotation()) m["annotation"] = printAnnotation(e.annotation());
        if (e.has_metadata()) m["metadata"] = printMetadata(e.metadata());
        m["group_id"] = quoted(e.group_id());
        m["duration_ns"] = quoted(e.duration_ns());
        events.push_back(std::move(m));
    }
    for (auto& g : b.loading_groups()) {
        Json m = Json::object();
        m["id"] = quoted(g.id());
        if (g.has_metadata()) m["metadata"] = printMetadata(g.metadata());
        if (g.has_annotation()) m["annotation"] = printAnnotation(g.annotation());
        m["duration_ns"] = quoted(g.duration_ns());
        groups.push_back(std::move(m));
    }
    Json batch{{"format", b.format()},
               {"session_id", b.session_id()},
               {"sequence", std::int64_t(b.sequence())},
               {"written_unix_ms", quoted(b.written_unix_ms())},
               {"frame_times", std::move(frames)},
               {"loading_events", std::move(events)},
               {"loading_groups", std::move(groups)}};
    // Everything beyond ASCII escaped, so no line separator or direction mark reaches a viewer; a
    // string the parser let through is still printed, its stray bytes replaced.
    return batch.dump(1, ' ', true, Json::error_handler_t::replace);
}

}  // namespace

// Does not check its input: a histogram without exactly 101 counts is serialized, but parse then
// refuses the bytes, so the caller must fill every bucket.
std::string TelemetryBatchCodec::encode(const TelemetryBatch& batch) {
    pb::Batch b;
    b.set_format(kFormat);
    b.set_session_id(batch.sessionId);
    b.set_sequence(batch.sequence);
    b.set_written_unix_ms(batch.writtenUnixMs);
    for (auto& h : batch.frameTimes) {
        auto* m = b.add_frame_times();
        put(h.annotation, *m->mutable_annotation());
        m->mutable_fidelity()->set_level(h.fidelity.level);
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
        // Calling mutable_annotation marks the nested message as present even if nothing is set in
        // it, so it is called only for an annotated group. decode gets hasAnnotation back from
        // that presence.
        if (g.hasAnnotation) put(g.annotation, *m->mutable_annotation());
        m->set_duration_ns(g.durationNs);
    }
    return b.SerializeAsString();
}

bool TelemetryBatchCodec::decode(const std::string& bytes, TelemetryBatch& out, std::string& error) {
    pb::Batch b;
    if (!parse(bytes, b, error)) return false;
    // Reset only after the checks pass: a failed decode leaves the caller's batch as it was, and a
    // successful one replaces old contents instead of adding to them.
    out = TelemetryBatch{};
    out.sessionId = b.session_id();
    out.sequence = b.sequence();
    out.writtenUnixMs = b.written_unix_ms();
    for (auto& m : b.frame_times()) {
        TelemetryBatch::FrameHistogram h;
        h.annotation = get(m.annotation());
        h.fidelity.level = m.fidelity().level();
        h.counts.assign(m.counts().begin(), m.counts().end());
        h.frames = m.frames();
        out.frameTimes.push_back(std::move(h));
    }
    // Filled by position, so the values must follow the declaration order of LoadingEvent. The
    // group id and the duration are both 64-bit integers, and swapping them would still compile.
    for (auto& m : b.loading_events())
        out.loadingEvents.push_back({get(m.annotation()), get(m.metadata()), m.group_id(), m.duration_ns()});
    // For a group without an annotation, the annotation read here holds only defaults; the flag
    // before it is what tells the two cases apart.
    for (auto& m : b.loading_groups())
        out.loadingGroups.push_back(
            {m.id(), get(m.metadata()), m.has_annotation(), get(m.annotation()), m.duration_ns()});
    return true;
}

// Prints from the parsed message rather than from a TelemetryBatch, which keeps field presence and
// the schema's enumeration names available. `json` is untouched on failure.
bool TelemetryBatchCodec::toJson(const std::string& bytes, std::string& json, std::string& error) {
    pb::Batch b;
    if (!parse(bytes, b, error)) return false;
    json = printBatch(b);
    return true;
}

}  // namespace sdk
