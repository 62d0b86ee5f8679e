// Content entries that are not files to read: refused with the file named, never a throw, a
// reader blocked for ever or an allocation of the file's claimed size.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/data/ContentPath.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneFile.h"
#include "support/TempPath.h"

namespace {

namespace fs = std::filesystem;

TEST(BadContentFiles, AreRefusedWithTheFileNamed) {
    const fs::path dir = tempPath("bad_content");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* says;
    } cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "folder"},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
        // Sparse: no disk is used, but a reader trusting the size would ask for 5 GB.
        {"a 5 GB file",
         [](const fs::path& p) {
             std::ofstream(p) << "{}";
             fs::resize_file(p, 5ull << 30);
         },
         "MB a content file may be"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "scenes_Level.json";
        fs::remove_all(file);
        c.make(file);
        nlohmann::json j;
        std::string error;
        EXPECT_FALSE(engine::JsonFile::read(file, "scenes/Level.json", j, error));
        EXPECT_NE(error.find("scenes/Level.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(engine::SceneFile::peekName(file), std::nullopt);
        fs::remove_all(file);
    }
    fs::remove_all(dir);
}

}  // namespace
