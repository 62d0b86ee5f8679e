/*
 * Encodes interleaved float samples as an Ogg Vorbis file. Samples go to the encoder in chunks,
 * and after each chunk the finished blocks become packets, the packets become pages, and the pages
 * go to a side file. That file takes the target's name only once everything has been written and
 * closed, so a failed run leaves an older target as it was.
 */
#include "tools/synth/backend/OggVorbisWriter.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// The encoder's state, torn down in the reverse order of its set-up.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // Set once the matching parts are initialised, so that the destructor clears only those; when
    // the encoder refuses the format, both are still false.
    bool dspReady = false, streamReady = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (streamReady) ogg_stream_clear(&stream);
        if (dspReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

bool writePages(ogg_stream_state& stream, std::ofstream& out, bool flush) {
    ogg_page page;
    // Without flush a page comes out only when libogg has gathered enough for one; with it,
    // whatever is waiting is forced out.
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }
    // Also false when the file never opened, so the caller needs no separate check after opening
    // it.
    return bool(out);
}

// Every block the encoder has ready, as packets, then as pages.
bool drain(Encoder& e, std::ofstream& out) {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
        // No packet is asked for here, because the bitrate manager takes the block and hands the
        // packets out below.
        vorbis_analysis(&e.block, nullptr);
        vorbis_bitrate_addblock(&e.block);
        while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
            ogg_stream_packetin(&e.stream, &packet);
            if (!writePages(e.stream, out, false)) return false;
        }
    }
    return true;
}

}  // namespace

bool OggVorbisWriter::write(const std::string& path, const std::vector<float>& samples, int channels,
                            int sampleRate, std::string& error, std::uint32_t serial) {
    // The channel test must come first, since the remainder would otherwise divide by zero. Five
    // samples in two channels are refused; an empty list passes and gives a stream without audio.
    if (channels < 1 || sampleRate <= 0 || samples.size() % std::size_t(channels) != 0) {
        error = path + ": nothing to encode (" + std::to_string(samples.size()) + " samples, " +
                std::to_string(channels) + " channels)";
        return false;
    }
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, channels, sampleRate, kQuality) != 0) {
        error = path + ": the Vorbis encoder takes no " + std::to_string(sampleRate) + " Hz, " +
                std::to_string(channels) + "-channel stream";
        return false;
    }
    // The order is fixed: the analysis state is built on the info, and the block on the analysis
    // state.
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    e.dspReady = true;
    ogg_stream_init(&e.stream, int(serial));
    e.streamReady = true;

    // The side file lies next to the target, so the rename stays within one folder.
    const std::filesystem::path target(path), aside(path + ".part");
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    ogg_packet id, comments, books;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &books);
    // Vorbis decoders expect these three headers first and in this order.
    ogg_stream_packetin(&e.stream, &id);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &books);
    bool ok = writePages(e.stream, out, true);  // the headers end on a page of their own

    const std::size_t frames = samples.size() / std::size_t(channels);
    constexpr std::size_t kChunk = 4096;
    // Draining after each chunk keeps the encoder from piling up the whole track. 10000 frames go
    // in as 4096, 4096 and 1808.
    for (std::size_t at = 0; ok && at < frames; at += kChunk) {
        const std::size_t n = std::min(kChunk, frames - at);
        // The encoder wants one array per channel, so the loop below pulls the interleaved samples
        // apart: in stereo, frame 1 is samples 2 and 3.
        float** buffer = vorbis_analysis_buffer(&e.dsp, int(n));
        for (std::size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = samples[(at + i) * std::size_t(channels) + std::size_t(c)];
        vorbis_analysis_wrote(&e.dsp, int(n));
        ok = drain(e, out);
    }
    if (ok) {
        vorbis_analysis_wrote(&e.dsp, 0);  // end of stream
        // The last page is seldom full, so it has to be flushed.
        ok = drain(e, out) && writePages(e.stream, out, true);
    }
    // Closing pushes out what is still buffered, so a full disk may show only now; that is why the
    // stream is tested after it.
    out.close();
    std::error_code ec;
    if (!ok || !out) {
        std::filesystem::remove(aside, ec);
        error = path + ": could not be written";
        return false;
    }
    std::filesystem::rename(aside, target, ec);
    if (ec) {
        std::filesystem::remove(aside, ec);
        error = path + ": could not be written (" + ec.message() + ")";
        return false;
    }
    return true;
}
