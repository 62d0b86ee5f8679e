#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
}  // namespace engine

namespace sdk {

// The desktop's full-screen house ad: counts down in unscaled time and then ends by itself; the
// close button ends it early. A rewarded showing pays only when it ran to its end.
class HouseAdOverlay : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<HouseAdOverlay>& t);

    engine::Ref<engine::Text> countdownText;
    float seconds = 5;
    bool rewarded = false;
    // Called once: true when the countdown ran out, false when closed early.
    std::function<void(bool finished)> onDone;

    void start() override;
    void update() override;
    void close();

    float remaining() const { return remaining_; }

private:
    void finish(bool finished);
    void showRemaining();

    float remaining_ = -1;
    bool done_ = false;
};

}  // namespace sdk
