#pragma once

#include "game/import/AudioReader.h"

// The player's file through libsndfile, opened on first use like the engine's own decoder, so a
// process that imports nothing never loads it.
class SndfileReader : public AudioReader {
public:
    SndfileReader() = default;
    ~SndfileReader() override;
    SndfileReader(const SndfileReader&) = delete;
    SndfileReader& operator=(const SndfileReader&) = delete;

    bool open(const std::filesystem::path& file, Format& format, std::string& error) override;
    std::int64_t read(float* out, std::int64_t frames) override;

private:
    void* file_ = nullptr;  // SNDFILE*
};
