#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What the developer overlay shows, gathered whether or not it is drawn: the last frames'
// wall times, the music clock against the device, and the frames in which scenes came in.
class DevStats {
public:
    static constexpr std::size_t kFrames = 240;
    static constexpr std::size_t kLoads = 8;

    struct Load {
        std::string scene;
        double milliseconds = 0;  // the whole frame the scene was activated in
    };

    static DevStats& instance();

    // Listens for scene activations; idempotent.
    void install();
    // Once per shown frame, with its wall time.
    void noteFrame(double milliseconds);
    void noteMusicOffset(std::optional<double> seconds) { musicOffset_ = seconds; }

    // Oldest first.
    std::vector<float> frameTimes() const;
    double averageMilliseconds() const;
    double worstMilliseconds() const;
    std::optional<double> musicOffset() const { return musicOffset_; }
    const std::vector<Load>& loads() const { return loads_; }

private:
    std::array<float, kFrames> frames_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
    std::optional<double> musicOffset_;
    std::vector<Load> loads_;
    std::string pendingLoad_;
    bool installed_ = false;
};

}  // namespace engine
