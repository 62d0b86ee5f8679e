#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/lib/AppOptions.h"
#include "game/authoring/LevelAutoplay.h"

namespace engine {
class PreferenceStore;
class SimSession;
}  // namespace engine

// Wires the engine's modules and the game for a run: content folder, seed, the scene loader
// for tonvia-sim, the boot-time key migration, and the first scene.
bool setUpGame(const AppOptions& opts, engine::SimSession& session, std::string& error);
// The folder of the project's content unless --content says otherwise.
std::string contentDirFor(const AppOptions& opts);
// Plays a level perfectly from its stored turn times and prints one line; the exit code.
int runAutoplay(const AppOptions& opts, engine::SimSession& session);
// The result line of an autoplay run, which a replay of it prints again.
nlohmann::ordered_json autoplayLine(const std::string& scene, int difficulty, const LevelAutoplay::Result& r);
// Plays a replay file (--replay FILE) and prints its result line; the exit code.
int runReplay(const AppOptions& opts, engine::SimSession& session);
// Lets scripts run {"autoplay": SCENE, "difficulty": N}.
void addAutoplayCommand(engine::SimSession& session);
// {"import": FILE} in a script: the file (relative to the content folder) becomes a track in the
// session's data folder, as --import makes it.
void addImportCommand(engine::SimSession& session);
// Imports a music file into the data folder and prints one JSON line; the exit code.
int runImport(const AppOptions& opts);
// An imported track's level of `difficulty`, loaded with its level key in force.
bool loadImportedLevel(engine::SimSession& session, const std::string& id, int difficulty,
                       std::string& error);
bool loadImportedLevel(const std::filesystem::path& dataDir, engine::PreferenceStore& prefs,
                       const std::string& id, int difficulty, std::string& error);
