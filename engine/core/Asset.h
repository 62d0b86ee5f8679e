#pragma once

#include <string>

namespace engine {

// Something loaded from a content file and shared by reference (materials, clips, curves...).
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& assetPath() const { return path_; }
    void setAssetPath(std::string p) { path_ = std::move(p); }

private:
    std::string path_;
};

}  // namespace engine
