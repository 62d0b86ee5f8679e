#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}  // namespace engine

namespace KorvexUtils {

// Opens a web address from a button. Only http and https addresses open.
class Link : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<Link>& t);
    bool wantsFrameCalls() const override { return false; }

    void onClick_OpenLink(std::string url);
};

}  // namespace KorvexUtils
