#pragma once

#include <string>

namespace sdk {

// Where a share goes when no phone share sheet exists. Main thread.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // `link` is the configured store link that the body carries; the desktop opens it.
    virtual void share(const std::string& title, const std::string& subject, const std::string& body,
                       const std::string& link) = 0;
};

}  // namespace sdk
