/*
 * Shows one page at a time and keeps the buttons and dots in step with it. start collects the
 * children of pagesParent, makes a dot for each if there is a template, and then calls SetPages,
 * the one place where page, dot and button state is applied. The click handlers move currentPage
 * by one and go through SetPages too.
 */
#include "korvex/PageScroller.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Template.h"
#include "engine/log/Log.h"
#include "korvex/MiscUtils.h"

namespace KorvexUtils {

TONVIA_COMPONENT(PageScroller);

void PageScroller::describe(engine::TypeBuilder<PageScroller>& t) {
    t.field("pagesParent", &PageScroller::pagesParent)
        .field("dotsParent", &PageScroller::dotsParent)
        .field("nextPageBtn", &PageScroller::nextPageBtn)
        .field("previousPageBtn", &PageScroller::previousPageBtn)
        .field("dotObjectTemplate", &PageScroller::dotObjectTemplate)
        .field("selectedDotSize", &PageScroller::selectedDotSize)
        .field("_numberOfPages", &PageScroller::_numberOfPages)
        .field("currentPage", &PageScroller::currentPage)
        .op("SetPages", &PageScroller::SetPages)
        .op("onClick_NextPage", &PageScroller::onClick_NextPage)
        .op("onClick_PreviousPage", &PageScroller::onClick_PreviousPage);
}

void PageScroller::start() {
    pages.clear();
    dots.clear();
    if (!pagesParent)
        engine::Log::error("PageScroller on '" + sceneObject().path() + "': pagesParent is not set");
    // A missing parent yields no children, so the count becomes 0 and SetPages below hides the
    // buttons.
    for (engine::Transform* page : MiscUtils::GetChildren(pagesParent.get())) pages.emplace_back(page);
    _numberOfPages = static_cast<std::int32_t>(pages.size());
    if (!dotObjectTemplate && _numberOfPages > 0)
        engine::Log::warning("PageScroller on '" + sceneObject().path() +
                             "': dotObjectTemplate is not set, no dots");
    for (std::int32_t i = 0; i < _numberOfPages && dotObjectTemplate; ++i)
        dots.emplace_back(engine::instantiate(dotObjectTemplate, dotsParent.get()));
    // Runs last because it needs the page list, the count and the dots; it also clamps the scene's
    // currentPage.
    SetPages(currentPage);
}

void PageScroller::SetPages(std::int32_t selectedPageIndex) {
    if (_numberOfPages <= 0) {
        // Nothing to page through: no button leads anywhere.
        if (previousPageBtn) previousPageBtn->setActive(false);
        if (nextPageBtn) nextPageBtn->setActive(false);
        return;
    }
    // The early return above also keeps the clamp valid, as its upper bound would be -1 with no
    // pages. With 3 pages, index 5 becomes 2: next hides since 2 + 1 is 3, and previous shows.
    selectedPageIndex = std::clamp(selectedPageIndex, 0, _numberOfPages - 1);
    currentPage = selectedPageIndex;
    if (previousPageBtn) previousPageBtn->setActive(selectedPageIndex != 0);
    if (nextPageBtn) nextPageBtn->setActive(selectedPageIndex + 1 != _numberOfPages);
    // Indexes pages without a bounds check, so _numberOfPages must match the size of pages, as
    // start leaves it.
    for (std::int32_t i = 0; i < _numberOfPages; ++i)
        if (engine::Transform* page = pages[std::size_t(i)].get())
            page->sceneObject().setActive(i == selectedPageIndex);
    for (std::size_t i = 0; i < dots.size(); ++i) {
        engine::SceneObject* dot = dots[i].get();
        if (!dot) continue;
        const float s = std::int32_t(i) == selectedPageIndex ? selectedDotSize : 1.0f;
        dot->transform().setLocalScale({s, s, 0});
    }
}

void PageScroller::onClick_NextPage() {
    // On the last of 3 pages, 2 + 1 >= 3 returns before currentPage changes.
    if (_numberOfPages <= 0 || currentPage + 1 >= _numberOfPages) return;
    ++currentPage;
    SetPages(currentPage);
}

void PageScroller::onClick_PreviousPage() {
    if (_numberOfPages <= 0 || currentPage <= 0) return;
    --currentPage;
    SetPages(currentPage);
}

}  // namespace KorvexUtils
