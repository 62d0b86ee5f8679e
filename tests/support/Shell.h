#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct ShellRun {
    int exitCode = -1;  // -1 when the command could not start or did not exit by itself
    std::string out;    // its standard output, with whatever the command line sends there
};

// Runs `cmd` through the shell, as a player's launcher would, and collects what it printed.
inline ShellRun runShell(const std::string& cmd) {
    ShellRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 65536> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
