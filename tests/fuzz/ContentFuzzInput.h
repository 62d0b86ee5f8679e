#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// One fuzz input: the first byte picks the reader (0 scene, 1 template, 2 material), the rest is
// the file's text. Whatever the bytes, the reader must return, refusing with a message.
// Returns the refusal, empty when the text was accepted.
std::string readContent(const std::uint8_t* data, std::size_t size);

// A corpus file's bytes for a content file's text, the reader picked by its folder.
std::string inputFor(const std::string& contentRelativePath, const std::string& text);

}  // namespace fuzz
