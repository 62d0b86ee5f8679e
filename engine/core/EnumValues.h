#pragma once

namespace engine {

// How many values an enumeration has, counted from 0, for a type that says so by specialising
// this; a script or scene naming a number outside them is refused instead of carrying a value
// the type does not have. -1: any number of the underlying type.
template <class E>
struct EnumValues {
    static constexpr long long count = -1;
};

}  // namespace engine
