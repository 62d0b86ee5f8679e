#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

// Pulls a player's music file in pieces, as interleaved float frames. The importer sees only
// this, so the decoder behind it can change without touching the analysis.
class AudioReader {
public:
    struct Format {
        int channels = 0;
        int rate = 0;
        // What the header claims, capped by what the file's size could hold: never a size to
        // allocate from.
        std::int64_t framesClaimed = 0;
        std::string title;
        std::string artist;
    };

    virtual ~AudioReader() = default;
    // False with `error` saying why ("not an audio file", "damaged: ...").
    virtual bool open(const std::filesystem::path& file, Format& format, std::string& error) = 0;
    // Up to `frames` frames into `out` (channels floats each); 0 at the end, -1 on a read error.
    virtual std::int64_t read(float* out, std::int64_t frames) = 0;

    // The reader the importer uses.
    static std::unique_ptr<AudioReader> make();
};
