#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// The imported tracks in the data folder: `<data>/imported/<id>/` holds a track's description
// (track.json), its analysis and its three level scenes. An id is the hash of the audio, sixteen
// lowercase hex digits, so no level key of the five levels can ever equal one of its keys.
class TrackLibrary {
public:
    static constexpr const char* kLevelCode = "USR";

    // The data folder the game runs with; set once at start-up.
    static void setDataDir(std::filesystem::path dir);
    static const std::filesystem::path& dataDir();
    static std::filesystem::path root(const std::filesystem::path& dataDir);

    static bool validId(const std::string& id);
    // The level code part of the track's keys ("USR" + id); its difficulty code follows.
    static std::string levelCode(const std::string& id);
    // A gem record number no level uses.
    static int levelNumber(const std::string& id);
    static const char* difficultyFile(int difficulty);

    // The track's description, or nothing when it is not stored (or unreadable).
    static std::optional<nlohmann::json> info(const std::filesystem::path& dataDir, const std::string& id);
    // Every stored track's id, sorted.
    static std::vector<std::string> ids(const std::filesystem::path& dataDir);

    // The scene file of a difficulty, through the same path checks as content/: the id must be
    // one, and a link that leads out of the imported folder is refused.
    static bool scenePath(const std::filesystem::path& dataDir, const std::string& id, int difficulty,
                          std::filesystem::path& out, std::string& error);
};
