/*
 * Walks an Ogg stream page by page, overwriting each serial and recomputing each checksum. The
 * overload that takes a path reads the whole file, passes the bytes to the in-memory one and
 * writes them back only if that succeeds.
 */
#include "tools/synth/OggSerial.h"

#include <array>
#include <fstream>
#include <iterator>

namespace {

constexpr std::size_t kHeaderSize = 27;
constexpr std::size_t kSerialAt = 14;
constexpr std::size_t kChecksumAt = 22;
constexpr std::size_t kSegmentsAt = 26;

// Built once, on the first call, and shared afterwards.
const std::array<std::uint32_t, 256>& table() {
    static const std::array<std::uint32_t, 256> t = [] {
        std::array<std::uint32_t, 256> out{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            out[i] = r;
        }
        return out;
    }();
    return t;
}

// Ogg stores its numbers with the lowest byte first, whatever the machine's own order.
void put32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

std::uint32_t OggSerial::checksum(const unsigned char* data, std::size_t size) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table()[((crc >> 24) ^ data[i]) & 0xff];
    return crc;
}

// On false, pages before the bad one are already changed, so the caller should drop the buffer.
bool OggSerial::pin(std::vector<unsigned char>& bytes, std::uint32_t serial) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < kHeaderSize || bytes[at] != 'O' || bytes[at + 1] != 'g' ||
            bytes[at + 2] != 'g' || bytes[at + 3] != 'S')
            return false;
        const std::size_t segments = bytes[at + kSegmentsAt];
        if (bytes.size() - at < kHeaderSize + segments) return false;
        std::size_t body = 0;
        // Segment lengths of 255 and 10 give a body of 265 and a page of 27 + 2 + 265 = 294 bytes.
        for (std::size_t s = 0; s < segments; ++s) body += bytes[at + kHeaderSize + s];
        const std::size_t pageSize = kHeaderSize + segments + body;
        if (bytes.size() - at < pageSize) return false;
        unsigned char* page = bytes.data() + at;
        put32(page + kSerialAt, serial);
        // The checksum is defined over the page with this field at zero, and it covers the new
        // serial, so the order matters.
        put32(page + kChecksumAt, 0);
        put32(page + kChecksumAt, checksum(page, pageSize));
        at += pageSize;
    }
    return !bytes.empty();
}

bool OggSerial::pin(const std::string& path, std::string& error) {
    std::vector<unsigned char> bytes;
    {
        // The inner scope closes the reader before the same path is opened for writing.
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "cannot read back " + path;
            return false;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!pin(bytes)) {
        error = path + " is not an Ogg stream";
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
