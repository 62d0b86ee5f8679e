// libsndfile, loaded on the first call instead of at process start.
//
// The library pulls in a codec for every format it knows (FLAC, Vorbis, Opus, MPEG), and loading
// and relocating them was a large part of starting a process that never decodes a sound: a
// script run, a test, a tool. These definitions take the library's own names, so the codec calls
// them as it always did; the first one opens the library and every call forwards to it.
// Nothing here is exported (the program links no library that could call back into these).
#include <dlfcn.h>
#include <sndfile.h>

#include <string>

namespace {

struct Sndfile {
    decltype(&::sf_open) open = nullptr;
    decltype(&::sf_close) close = nullptr;
    decltype(&::sf_error) error = nullptr;
    decltype(&::sf_strerror) strerror = nullptr;
    decltype(&::sf_format_check) formatCheck = nullptr;
    decltype(&::sf_readf_float) readfFloat = nullptr;
    decltype(&::sf_writef_float) writefFloat = nullptr;
    decltype(&::sf_seek) seek = nullptr;
    decltype(&::sf_get_string) getString = nullptr;
    std::string why;  // set when the library or one of its functions is missing

    bool ready() const { return why.empty(); }
};

template <typename F>
bool bind(void* lib, const char* name, F& out, std::string& why) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    if (!out && why.empty()) why = std::string("libsndfile has no ") + name;
    return out != nullptr;
}

// Opened once for the process, from whichever thread decodes first; never closed.
const Sndfile& sndfile() {
    static const Sndfile s = [] {
        Sndfile r;
        void* lib = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* e = dlerror();
            r.why = std::string("libsndfile cannot be loaded: ") + (e ? e : "not found");
            return r;
        }
        bind(lib, "sf_open", r.open, r.why);
        bind(lib, "sf_close", r.close, r.why);
        bind(lib, "sf_error", r.error, r.why);
        bind(lib, "sf_strerror", r.strerror, r.why);
        bind(lib, "sf_format_check", r.formatCheck, r.why);
        bind(lib, "sf_readf_float", r.readfFloat, r.why);
        bind(lib, "sf_writef_float", r.writefFloat, r.why);
        bind(lib, "sf_seek", r.seek, r.why);
        bind(lib, "sf_get_string", r.getString, r.why);
        return r;
    }();
    return s;
}

}  // namespace

extern "C" {

SNDFILE* sf_open(const char* path, int mode, SF_INFO* info) {
    const Sndfile& s = sndfile();
    return s.ready() ? s.open(path, mode, info) : nullptr;
}

int sf_close(SNDFILE* file) {
    const Sndfile& s = sndfile();
    return s.ready() ? s.close(file) : 0;
}

int sf_error(SNDFILE* file) {
    const Sndfile& s = sndfile();
    return s.ready() ? s.error(file) : SF_ERR_SYSTEM;
}

const char* sf_strerror(SNDFILE* file) {
    const Sndfile& s = sndfile();
    return s.ready() ? s.strerror(file) : s.why.c_str();
}

int sf_format_check(const SF_INFO* info) {
    const Sndfile& s = sndfile();
    return s.ready() ? s.formatCheck(info) : 0;
}

sf_count_t sf_readf_float(SNDFILE* file, float* out, sf_count_t frames) {
    const Sndfile& s = sndfile();
    return s.ready() ? s.readfFloat(file, out, frames) : 0;
}

sf_count_t sf_writef_float(SNDFILE* file, const float* in, sf_count_t frames) {
    const Sndfile& s = sndfile();
    return s.ready() ? s.writefFloat(file, in, frames) : 0;
}

const char* sf_get_string(SNDFILE* file, int which) {
    const Sndfile& s = sndfile();
    return s.ready() ? s.getString(file, which) : nullptr;
}

sf_count_t sf_seek(SNDFILE* file, sf_count_t frames, int whence) {
    const Sndfile& s = sndfile();
    return s.ready() ? s.seek(file, frames, whence) : -1;
}

}  // extern "C"
