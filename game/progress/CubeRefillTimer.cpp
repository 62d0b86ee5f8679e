#include "game/progress/CubeRefillTimer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/clock/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/progress/ItemData.h"
#include "game/progress/PlayerPrefKeys.h"

TONVIA_COMPONENT(CubeRefillTimer);

float CubeRefillTimer::timeCompleted = 0;

namespace {

constexpr std::uint64_t kTicksPerMs = engine::Clock::TicksPerMillisecond;

// The whole text must be one decimal number: "12x" stops before the end and fails, as does a value
// too large for 64 bits.
bool parseTicks(std::string_view text, std::uint64_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

void registerStatics() {
    engine::StaticRegistry::field("CubeRefillTimer.timeCompleted", &CubeRefillTimer::timeCompleted);
}

}  // namespace

TONVIA_STATICS(CubeRefillTimer, registerStatics);

void CubeRefillTimer::describe(engine::TypeBuilder<CubeRefillTimer>& t) {
    t.field("onRewardGiven", &CubeRefillTimer::onRewardGiven)
        .field("secondsToWait", &CubeRefillTimer::secondsToWait)
        .field("timerTxt", &CubeRefillTimer::timerTxt)
        .field("lastClickTicks", &CubeRefillTimer::lastClickTicks)
        .field("secondsLeft", &CubeRefillTimer::secondsLeft)
        .field("msToWait", &CubeRefillTimer::msToWait)
        .op("onClick", &CubeRefillTimer::onClick)
        .op("GiveReward", &CubeRefillTimer::GiveReward);
}

std::uint64_t CubeRefillTimer::nowTicks() {
    // A negative count becomes 0 first, since the cast would wrap it to a huge unsigned value.
    return static_cast<std::uint64_t>(std::max<std::int64_t>(engine::Clock::current().ticks(), 0));
}

void CubeRefillTimer::restartPeriod() {
    lastClickTicks = nowTicks();
    engine::PreferenceStore::current().setString(PlayerPrefKeys::CUBE_TIMER, std::to_string(lastClickTicks));
}

float CubeRefillTimer::remaining() {
    // A clock set back (by the player or a time-zone change) would give a negative elapsed
    // time, which unsigned ticks turn into centuries of free cubes; count the period from now.
    if (nowTicks() < lastClickTicks) restartPeriod();
    // Safe to subtract only because the check above rules out a start later than now. With
    // msToWait at 180000 and 60000 ms gone, the result is 120 s.
    const std::uint64_t elapsedMs = (nowTicks() - lastClickTicks) / kTicksPerMs;
    return (msToWait - static_cast<float>(elapsedMs)) / 1000.0f;
}

void CubeRefillTimer::start() {
    // Must come before remaining(), which measures the period with it.
    msToWait = secondsToWait * 1000.0f;
    auto& prefs = engine::PreferenceStore::current();
    if (!prefs.hasKey(PlayerPrefKeys::CUBE_TIMER)) {
        restartPeriod();
    } else if (!parseTicks(prefs.getString(PlayerPrefKeys::CUBE_TIMER), lastClickTicks)) {
        engine::Log::warning("CubeTimer is not a tick count; the cube refill starts again now");
        restartPeriod();
    }

    const float left = remaining();
    if (left < 0 && ItemData::cubeQty() < ItemData::cubeMaxRefillAmount) {
        // Cubes earned while the game was away; what is left of the current period is dropped.
        const double periods =
            secondsToWait > 0 ? std::fabs(left) / secondsToWait : ItemData::cubeMaxRefillAmount;
        // The extra 1 is the period that ran out before the overrun began: 400 s overdue at 180 s
        // each is 2.22, rounded to 2, so 3 cubes. Capping before the cast keeps a very long
        // absence within int.
        const double amount = std::nearbyint(std::min(periods, double(ItemData::cubeMaxRefillAmount))) + 1;
        GiveReward(static_cast<int>(amount));
        restartPeriod();
    }
}

void CubeRefillTimer::update() {
    if (ItemData::cubeQty() >= ItemData::cubeMaxRefillAmount) return;
    const float left = remaining();
    secondsLeft = left;
    if (left < 0) {
        // Listeners of onRewardGiven run inside this call, before the new period starts.
        GiveReward(1);
        if (timerTxt) timerTxt->setText("Refilled");
        restartPeriod();
        // Leaving here keeps a negative time out of the share below, which would come out above 1.
        return;
    }
    // With 45 s left of 180 the share is 0.75; a period of zero counts as complete, which avoids
    // dividing by it.
    timeCompleted = secondsToWait > 0 ? (secondsToWait - left) / secondsToWait : 1.0f;
    if (timerTxt) timerTxt->setText(FormatCountdown(left));
    // Integer division takes off the whole hours: 3725 s loses 3600 and leaves 125.
    secondsLeft = left - static_cast<float>(static_cast<int>(left) / 3600 * 3600);
}

std::string CubeRefillTimer::FormatCountdown(float remainingSeconds) {
    // Rounded to whole seconds before splitting, so no field ever reads 60: 119.7 s is 0h 02m 00s.
    const double whole = std::round(static_cast<double>(remainingSeconds));
    const long long total = whole >= 0 ? static_cast<long long>(std::min(whole, 9.0e15)) : -1;
    const int hours = total >= 0 ? static_cast<int>(std::min<long long>(total / 3600, 2147483647LL)) : 0;
    const int minutes = total >= 0 ? static_cast<int>(total / 60 % 60) : 0;
    const long seconds = total >= 0 ? static_cast<long>(total % 60) : 0;
    // The HUD asks every frame, so the text "%dh %02dm %02lds" gives is written by hand. A time
    // already past (or not a number) reads as zero.
    char buf[48];
    {
        auto [end, ec] = std::to_chars(buf, buf + 16, hours);
        *end++ = 'h';
        *end++ = ' ';
        *end++ = static_cast<char>('0' + minutes / 10);
        *end++ = static_cast<char>('0' + minutes % 10);
        *end++ = 'm';
        *end++ = ' ';
        *end++ = static_cast<char>('0' + seconds / 10);
        *end++ = static_cast<char>('0' + seconds % 10);
        *end++ = 's';
        return std::string(buf, end);
    }
}

void CubeRefillTimer::onClick() {
    // Progress made in the running period is given up.
    restartPeriod();
    if (timerTxt) timerTxt->sceneObject().setActive(true);
}

void CubeRefillTimer::GiveReward(int amount) {
    const int held = ItemData::cubeQty();
    // Summed in long long so a large amount cannot overflow; a negative amount counts as 0.
    // Holding 14 and adding 3 gives 15, while holding 20 also gives 15 and so writes nothing.
    const long long raised = std::min<long long>(static_cast<long long>(held) + std::max(amount, 0),
                                                 ItemData::cubeMaxRefillAmount);
    // A stock already past the cap (from rewards) stays where it is.
    if (raised > held)
        engine::PreferenceStore::current().setInt(PlayerPrefKeys::CUBES, static_cast<int>(raised));
    // Runs after the write, so listeners read the new count, and also when nothing was added.
    onRewardGiven.invoke();
}
