#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

// One request made of a platform service stand-in, kept so tests and tonvia-sim can see what the
// game asked for before the real service answers.
struct ServiceCall {
    std::string op;
    std::vector<std::string> args;

    bool operator==(const ServiceCall&) const = default;

    friend std::ostream& operator<<(std::ostream& os, const ServiceCall& c) {
        os << c.op << '(';
        for (std::size_t i = 0; i < c.args.size(); ++i) os << (i ? ", " : "") << c.args[i];
        return os << ')';
    }
};
