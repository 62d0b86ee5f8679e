#pragma once

#include "sdk/share/ShareSheet.h"

namespace sdk {

// The desktop's share: the text goes on the clipboard and into the log, and the store link opens
// in the browser through the platform's URL opener.
class DesktopShare : public ShareSheet {
public:
    void share(const std::string& title, const std::string& subject, const std::string& body,
               const std::string& link) override;
};

}  // namespace sdk
