/*
 * Declares a share sheet that records instead of showing: share() raises a counter and overwrites
 * the stored texts, and the getters read them back.
 */
#pragma once

#include <string>

#include "sdk/share/ShareSheet.h"

namespace sdk {

// Keeps the last share; opens nothing.
class ShareTestDouble : public ShareSheet {
public:
    static ShareTestDouble* current();

    int shares() const { return shares_; }
    // The text getters return references into the double, so a later share() changes what they
    // show.
    const std::string& lastTitle() const { return title_; }
    const std::string& lastSubject() const { return subject_; }
    const std::string& lastBody() const { return body_; }
    const std::string& lastLink() const { return link_; }

    void share(const std::string& title, const std::string& subject, const std::string& body,
               const std::string& link) override;

private:
    int shares_ = 0;
    std::string title_, subject_, body_, link_;
};

}  // namespace sdk
