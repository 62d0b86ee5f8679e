#pragma once

#include <memory>

#include "game/import/AudioReader.h"

namespace engine {
class AudioStream;
}

// The player's file through the engine's own streaming decoder, the one the game plays music
// with: one decoding path, with the same refusal of headers that claim more than a file holds.
class StreamReader : public AudioReader {
public:
    StreamReader();
    ~StreamReader() override;

    bool open(const std::filesystem::path& file, Format& format, std::string& error) override;
    std::int64_t read(float* out, std::int64_t frames) override;

private:
    std::unique_ptr<engine::AudioStream> stream_;
};
