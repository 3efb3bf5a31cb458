#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glint {

// Writes the whole file or nothing: a temporary file beside it, flushed to disk, then renamed
// over the old one. After a crash the path holds the old or the new content, never a mix.
// Returns false (and logs) on failure; the old file is then untouched.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);
inline bool WriteFileAtomic(const std::string& path, const std::string& text) {
    return WriteFileAtomic(path, text.data(), text.size());
}
std::optional<std::string> ReadTextFile(const std::string& path);
std::optional<std::vector<uint8_t>> ReadBinaryFile(const std::string& path);
bool FileExists(const std::string& path);
// Creates the folder and its parents; true if it exists afterwards.
bool MakeDirs(const std::string& path);

}  // namespace glint
