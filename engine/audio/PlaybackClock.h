#pragma once

#include <cstddef>
#include <deque>

namespace engine {

// The music clock of one playing voice on a real sound device. The device only tells us where it
// is in coarse steps (one mix period, ~23 ms), and each reading is already a little old when we
// get it. Levels move by this clock, so it must advance every frame, never step back and stay
// within a couple of milliseconds of what is being heard.
//
// Every frame the clock moves by dt × pitch, then eases toward the device. A reading can only
// be late, never early, so the freshest reading of the last second (the largest one relative to
// our own dead-reckoned time) is the best estimate of where the device really is.
class PlaybackClock {
public:
    // Behind the device by more than this, we jump forward rather than ease.
    static constexpr double kSnapSeconds = 0.050;
    // Share of the remaining error closed each frame.
    static constexpr double kEaseRate = 0.1;
    // While settling after a start, catching up goes faster: the game's clock follows this one,
    // and the first readings say where the device really began.
    static constexpr double kStartEaseRate = 0.5;
    // How far back readings count: long enough to hold a really fresh one whatever the mix period
    // and frame rate, short enough that device drift adds well under a millisecond.
    static constexpr double kWindowSeconds = 2.0;
    // Before this much has been heard we cannot tell stale readings from a clock that is ahead,
    // so we only ever catch up.
    static constexpr double kSettleSeconds = 0.5;
    // When ahead, still advance at least this share of dt × pitch: the clock never stands still.
    static constexpr double kMinAdvance = 0.25;
    // Share of the error closed each frame when the device placed its reading in time: such a
    // reading is neither stale nor stepped, so it is followed closely, either way.
    static constexpr double kTimedEaseRate = 0.5;

    // Starts over at `time` (play, seek, stop): whatever the device said before no longer holds.
    void reset(double time);

    // A looping voice wraps; the device's readings are followed across the seam. A length of 0
    // (or no loop) leaves time unbounded.
    void setLoop(double length, bool loop);

    // One frame: unscaled seconds since the last frame, the voice's pitch, and the device's
    // position in clip seconds (may be a little negative right after a start, while the first
    // samples are still in the device's buffer).
    void advance(double dt, double pitch, double deviceOffset);
    // One frame with where the voice is heard at the moment the frame's time was taken, worked
    // out on the device's own clock: no window of readings, just ease toward it.
    void follow(double dt, double pitch, double heard);

    // Clip seconds, wrapped into the clip when looping.
    double time() const;
    // Clip seconds since the last reset plus the reset's time, never wrapped: how far it moved.
    double unwrappedTime() const { return time_; }

    // How far the device seems to be ahead of us (negative: we are ahead), from the readings held.
    double estimatedLag() const;

private:
    // Dead reckoning: dt × pitch onto both clocks; the step it made.
    double reckon(double dt, double pitch);
    struct Reading {
        double at;      // elapsed_ when taken
        double offset;  // device position minus dead-reckoned time
    };

    double unwrap(double deviceOffset) const;

    double time_ = 0.0;      // unwrapped: keeps growing across loop seams
    double reckoned_ = 0.0;  // start + Σ dt × pitch, untouched by corrections
    double elapsed_ = 0.0;   // unscaled seconds since reset
    double length_ = 0.0;
    bool loop_ = false;
    // Readings in time order; each one is larger than every later one still held, so the front is
    // the maximum of the window.
    std::deque<Reading> peaks_;
};

}  // namespace engine
