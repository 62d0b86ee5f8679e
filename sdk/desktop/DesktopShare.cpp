/*
 * Passes a share on to the log, the clipboard and the URL opener. The steps are independent:
 * without a window the clipboard is skipped, and with an empty link nothing is opened.
 */
#include "sdk/desktop/DesktopShare.h"

#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

namespace sdk {

void DesktopShare::share(const std::string& title, const std::string& subject, const std::string& body,
                         const std::string& link) {
    engine::Log::info("Share: " + title + " | " + subject + " | " + body);
    if (auto* w = engine::Screen::window()) {
        if (w->setClipboardText(body)) engine::Log::info("Share: the text is on the clipboard");
    }
    if (!link.empty()) engine::Window::openUrl(link);
}

}  // namespace sdk
