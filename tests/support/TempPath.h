#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

// A file name in the test temp folder that no other test process running at the same time uses.
inline std::string tempPath(const std::string& name) {
    return testing::TempDir() + "tonvia-" + std::to_string(::getpid()) + "-" + name;
}
