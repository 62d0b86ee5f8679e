/*
 * Replaces the share sheet with a recorder: share stores its four texts over those of the previous
 * call and counts the call, and nothing is shown. The registry entries read the count and the last
 * title, subject and body. The link is stored too, but has no entry here.
 */
#include "sdk/testing/ShareTestDouble.h"

#include "engine/core/StaticRegistry.h"
#include "engine/log/Log.h"
#include "sdk/core/Services.h"

namespace sdk {

namespace {

void registerStatics() {
    using engine::StaticRegistry;
    StaticRegistry::readOnly("ShareTestDouble.shares", [] {
        auto* d = ShareTestDouble::current();
        return d ? d->shares() : -1;
    });
    StaticRegistry::readOnly("ShareTestDouble.lastBody", [] {
        auto* d = ShareTestDouble::current();
        // An empty string can also mean that no share double is in use. The shares entry tells the
        // cases apart, since it gives -1 then.
        return d ? d->lastBody() : std::string();
    });
    StaticRegistry::readOnly("ShareTestDouble.lastSubject", [] {
        auto* d = ShareTestDouble::current();
        return d ? d->lastSubject() : std::string();
    });
    StaticRegistry::readOnly("ShareTestDouble.lastTitle", [] {
        auto* d = ShareTestDouble::current();
        return d ? d->lastTitle() : std::string();
    });
}

}  // namespace
TONVIA_STATICS(ShareTestDouble, registerStatics);

ShareTestDouble* ShareTestDouble::current() {
    auto* d = dynamic_cast<ShareTestDouble*>(&Services::share());
    if (!d) engine::Log::error("ShareTestDouble: the share sheet in use is not the test double");
    return d;
}

void ShareTestDouble::share(const std::string& title, const std::string& subject, const std::string& body,
                            const std::string& link) {
    ++shares_;
    title_ = title;
    subject_ = subject;
    body_ = body;
    link_ = link;
}

}  // namespace sdk
