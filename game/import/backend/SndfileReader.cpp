/*
 * Decodes audio files into interleaved float frames through libsndfile, whose functions are looked
 * up at run time instead of being linked in. A single process-wide table of function pointers is
 * filled on first use, and opening a file checks that table before touching the path. A successful
 * open leaves a handle behind and fills in the format and tags; reading then pulls frames from
 * that handle until the destructor closes it. Failures come back as a short text rather than as an
 * exception.
 */
#include "game/import/backend/SndfileReader.h"

#include <dlfcn.h>
#include <sndfile.h>

#include <algorithm>
#include <system_error>

namespace {

struct Api {
    decltype(&::sf_open) open = nullptr;
    decltype(&::sf_close) close = nullptr;
    decltype(&::sf_strerror) strerror = nullptr;
    decltype(&::sf_error) error = nullptr;
    decltype(&::sf_readf_float) readf = nullptr;
    decltype(&::sf_get_string) getString = nullptr;
    // Empty when the library and the functions below were all found, otherwise the first thing
    // that failed. open() tests this text before it calls through the table.
    std::string why;
};

template <typename F>
void bind(void* lib, const char* name, F& out, std::string& why) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    if (!out && why.empty()) why = std::string("libsndfile has no ") + name;
}

const Api& api() {
    // The lambda runs once per process, so a failed load is remembered and not tried again. The
    // library is never closed, which keeps the pointers valid for as long as readers exist.
    static const Api a = [] {
        Api r;
        void* lib = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            r.why = "libsndfile cannot be loaded";
            return r;
        }
        bind(lib, "sf_open", r.open, r.why);
        bind(lib, "sf_close", r.close, r.why);
        bind(lib, "sf_strerror", r.strerror, r.why);
        bind(lib, "sf_error", r.error, r.why);
        bind(lib, "sf_readf_float", r.readf, r.why);
        bind(lib, "sf_get_string", r.getString, r.why);
        return r;
    }();
    return a;
}

std::string tag(SNDFILE* f, int which) {
    // sf_get_string gives null for a tag the file lacks, which becomes an empty string here.
    const char* s = api().getString(f, which);
    std::string out = s ? s : "";
    // Tags are shown on a card: one line, printable, not a novel.
    out.erase(
        std::remove_if(out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }),
        out.end());
    if (out.size() > 120) out.resize(120);
    return out;
}

}  // namespace

SndfileReader::~SndfileReader() {
    if (file_) api().close(static_cast<SNDFILE*>(file_));
}

bool SndfileReader::open(const std::filesystem::path& path, Format& format, std::string& error) {
    const Api& a = api();
    if (!a.why.empty()) {
        error = a.why;
        return false;
    }
    SF_INFO info{};
    SNDFILE* f = a.open(path.c_str(), SFM_READ, &info);
    if (!f) {
        // There is no handle after a failed open, so the library is asked with null for its last
        // open error.
        switch (a.error(nullptr)) {
            case SF_ERR_MALFORMED_FILE:
                error = "is damaged (" + std::string(a.strerror(nullptr)) + ")";
                break;
            case SF_ERR_UNSUPPORTED_ENCODING:
                error = "uses an audio encoding this game cannot decode";
                break;
            default:
                error = "is not an audio file this game can read";
        }
        return false;
    }
    // Stored before the layout check, so the destructor closes the handle even when the file is
    // turned down below.
    file_ = f;
    if (info.channels < 1 || info.channels > 16 || info.samplerate < 8000 || info.samplerate > 384000) {
        error = "has an unsupported layout (" + std::to_string(info.channels) + " channels at " +
                std::to_string(info.samplerate) + " Hz)";
        return false;
    }
    // A compressed frame takes well over a bit per channel; a header that claims more frames than
    // that is lying, and only the frames really decoded count anyway.
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(path, ec);
    // A 1,000,000 byte stereo file is capped at 4,000,000 frames. If the size cannot be read the
    // cap is 0, and so is the claimed count.
    const std::int64_t cap = ec ? 0 : std::int64_t(bytes) * 8 / info.channels;
    format.channels = info.channels;
    format.rate = info.samplerate;
    format.framesClaimed = std::clamp<std::int64_t>(info.frames, 0, cap);
    format.title = tag(f, SF_STR_TITLE);
    format.artist = tag(f, SF_STR_ARTIST);
    return true;
}

std::int64_t SndfileReader::read(float* out, std::int64_t frames) {
    if (!file_) return -1;
    const sf_count_t n = api().readf(static_cast<SNDFILE*>(file_), out, frames);
    // Fewer frames than asked for, or 0, is passed on as it is; only a negative count becomes the
    // error value -1.
    return n < 0 ? -1 : std::int64_t(n);
}

std::unique_ptr<AudioReader> AudioReader::make() { return std::make_unique<SndfileReader>(); }
