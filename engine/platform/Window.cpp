/*
 * Puts a plain C++ face on the SDL window and opens web links on the desktop. A Window exists only
 * with a working SdlWindow inside: create() returns null when that fails, so the forwarding
 * methods use sdl_ without a check. The link part is static and needs no window; openUrl() passes
 * on only what isOpenableUrl() accepts, and starts the handler in a separate process.
 */
#include "engine/platform/Window.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string>

#include "engine/log/Log.h"
#include "engine/platform/backend/SdlWindow.h"

namespace engine {

Window::Window(std::unique_ptr<SdlWindow> sdl) : sdl_(std::move(sdl)) {}
// Defined here, where SdlWindow is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
Window::~Window() = default;

std::unique_ptr<Window> Window::create(int width, int height, std::string_view title, bool fullScreen) {
    auto sdl = SdlWindow::create(width, height, title, fullScreen);
    if (!sdl) return nullptr;
    return std::unique_ptr<Window>(new Window(std::move(sdl)));
}

void Window::makeCurrent() { sdl_->makeCurrent(); }
void Window::swap() { sdl_->swap(); }
void Window::setVsync(bool on) { sdl_->setVsync(on); }
int Window::width() const { return sdl_->drawableWidth(); }
int Window::height() const { return sdl_->drawableHeight(); }
void Window::setFullScreen(bool on) { sdl_->setFullScreen(on); }
bool Window::isFullScreen() const { return sdl_->isFullScreen(); }
bool Window::hasFocus() const { return sdl_->hasFocus(); }
PlatformEvents Window::pollEvents() { return sdl_->pollEvents(); }
std::string Window::clipboardText() const { return sdl_->clipboardText(); }
bool Window::setClipboardText(std::string_view text) { return sdl_->setClipboardText(text); }
std::string_view Window::videoDriver() const { return sdl_->videoDriver(); }
void* Window::nativeWindow() const { return sdl_->sdlWindow(); }
void* Window::nativeContext() const { return sdl_->glContext(); }
bool Window::isOffscreen() const {
    return sdl_->videoDriver() == "offscreen" || sdl_->videoDriver() == "dummy";
}

bool Window::isOpenableUrl(std::string_view url) {
    std::string_view rest;
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        rest = url.substr(prefix.size());
        return true;
    };
    if (!startsWithNoCase("https://") && !startsWithNoCase("http://")) return false;
    // A leading '-' would read as an option to the handler.
    if (rest.empty() || rest.front() == '/' || rest.front() == '-' || rest.front() == '?' ||
        rest.front() == '#')
        return false;
    // The cast matters where char is signed: bytes from 0x80 up would turn negative and be refused
    // as control characters.
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool Window::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        Log::warning("openUrl: refused \"" + std::string(url) + "\" (only http and https links open)");
        return false;
    }
    // Copied before the fork: the argument needs a terminating zero and writable storage, and the
    // grandchild then has nothing to allocate before execvp.
    std::string arg(url);
    // Double fork: the handler is adopted by init, so it never lingers as our zombie and we
    // never wait on a browser.
    pid_t child = fork();
    if (child < 0) {
        Log::warning("openUrl: could not start xdg-open");
        return false;
    }
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            char name[] = "xdg-open";
            char* argv[] = {name, arg.data(), nullptr};
            execvp(name, argv);
            _exit(127);
        }
        // The exit code carries only the result of the second fork; _exit skips the parent's exit
        // handlers and buffered output.
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait, so it is retried; the child exits at once, which keeps this
    // short.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Log::warning("openUrl: could not start xdg-open");
        return false;
    }
    return true;
}

}  // namespace engine
