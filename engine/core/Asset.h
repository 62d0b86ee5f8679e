#pragma once

#include <string>

namespace engine {

// Something loaded from a content file and shared by reference (materials, clips, curves...).
class Asset {
public:
    virtual ~Asset() = default;
    // Slow work a loading thread may do once the asset is cached, outside the cache's lock, so
    // the main thread never waits for it (a clip decoding whole for a sound device).
    virtual void prepare() const {}
    const std::string& assetPath() const { return path_; }
    void setAssetPath(std::string p) { path_ = std::move(p); }

private:
    std::string path_;
};

}  // namespace engine
