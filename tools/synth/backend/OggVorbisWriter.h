#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes Ogg Vorbis through libvorbisenc and libogg, with the stream's serial number chosen by
// us rather than seeded from the clock, so two encodes of the same samples are the same bytes.
class OggVorbisWriter {
public:
    static constexpr std::uint32_t kSerial = 0x546f6e76;
    static constexpr float kQuality = 0.4f;  // about 128 kbit/s for 44.1 kHz stereo

    // Interleaved samples in -1..1; the file is written aside and renamed into place.
    static bool write(const std::string& path, const std::vector<float>& samples, int channels,
                      int sampleRate, std::string& error, std::uint32_t serial = kSerial);
};
