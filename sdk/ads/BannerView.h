#pragma once

#include "sdk/ads/AdTypes.h"

namespace sdk {

enum class BannerPosition { Top, Bottom };

// A strip ad at the screen's edge. Main thread.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;
};

}  // namespace sdk
