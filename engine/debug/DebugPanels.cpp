/*
 * Keeps the registered panels in one list for the whole process and hands out pointers into it,
 * which hold only until the next add or remove, since either can move the entries.
 */
#include "engine/debug/DebugPanels.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
struct Entry {
    int handle;
    DebugScrollPanel panel;
};
std::vector<Entry>& entries() {
    static std::vector<Entry> e;
    return e;
}
}  // namespace

int DebugPanels::add(DebugScrollPanel panel) {
    static int next = 0;
    entries().push_back({++next, std::move(panel)});
    return next;
}

void DebugPanels::remove(int handle) {
    std::erase_if(entries(), [handle](const Entry& e) { return e.handle == handle; });
}

std::vector<DebugScrollPanel*> DebugPanels::all() {
    std::vector<DebugScrollPanel*> out;
    for (Entry& e : entries()) out.push_back(&e.panel);
    return out;
}

}  // namespace engine
