#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}
namespace sdk {
struct AndroidObject;
}

namespace KorvexUtils {

// Shares the game: a short recommendation and the store link. The link is project
// configuration (services/Share.json), never a scene value, so nothing a scene carries is ever
// opened or shared as the store address.
class ShareBtn : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<ShareBtn>& t);

    static constexpr const char* kConfigFile = "services/Share.json";

    std::string androidLink;
    std::string iosLink;
    static std::shared_ptr<sdk::AndroidObject> activity;

    void awake() override;

    void onClick_Share();
    static void ShareActivity(const std::string& title, const std::string& subject, const std::string& body);

    // The configured links; empty, with one message, when the file cannot be read.
    static std::string ConfiguredLink(bool android);
};

}  // namespace KorvexUtils
