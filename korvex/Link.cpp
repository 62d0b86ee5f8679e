#include "korvex/Link.h"

#include "engine/core/TypeRegistry.h"
#include "engine/platform/Window.h"

namespace KorvexUtils {

TONVIA_COMPONENT(Link);

void Link::describe(engine::TypeBuilder<Link>& t) { t.op("onClick_OpenLink", &Link::onClick_OpenLink); }

// The platform refuses (and logs) anything but a web address, so a scene value cannot start
// another program.
void Link::onClick_OpenLink(std::string url) { engine::Window::openUrl(url); }

}  // namespace KorvexUtils
