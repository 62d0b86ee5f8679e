#pragma once

#include <cstdint>
#include <string>
#include <vector>

// libsndfile seeds each Ogg stream's serial number from the clock, so two encodes of the same
// samples differ in a few header bytes. Rewriting the serial (and each page's checksum) makes
// the synthesiser's output byte-for-byte repeatable.
class OggSerial {
public:
    static constexpr std::uint32_t kSerial = 0x546f6e76;

    // In memory; false when the bytes are not a sequence of whole Ogg pages.
    static bool pin(std::vector<unsigned char>& bytes, std::uint32_t serial = kSerial);
    // The file in place.
    static bool pin(const std::string& path, std::string& error);

    // The Ogg page checksum (CRC-32, polynomial 0x04c11db7, no reflection).
    static std::uint32_t checksum(const unsigned char* data, std::size_t size);
};
