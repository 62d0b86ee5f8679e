#pragma once

#include <memory>
#include <optional>

namespace sdk {

enum class ReviewErrorCode {
    None = 0,
    PlayStoreNotFound = 1,
    NoActiveNetwork = 2,
    ErrorInternal = 3,
    Unavailable = 4
};

// What a successful request hands to the launch.
struct ReviewInfo {
    int id = 0;
};

// An asynchronous operation; the caller polls it once a frame. Main thread.
template <class R>
class ReviewOperation {
public:
    virtual ~ReviewOperation() = default;
    virtual bool isDone() const = 0;
    // Meaningful once done.
    virtual ReviewErrorCode error() const = 0;
    virtual R result() const = 0;
};

struct ReviewLaunched {};

// The store's in-app review SDK.
class ReviewManager {
public:
    virtual ~ReviewManager() = default;
    virtual std::shared_ptr<ReviewOperation<std::shared_ptr<ReviewInfo>>> requestReviewFlow() = 0;
    virtual std::shared_ptr<ReviewOperation<ReviewLaunched>> launchReviewFlow(
        std::shared_ptr<ReviewInfo> info) = 0;
};

}  // namespace sdk
