#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class SceneObject;
class Template;
class Transform;
}  // namespace engine

namespace KorvexUtils {

// A pager without dragging: one child of `pagesParent` shown at a time, previous and next
// buttons, and a dot per page with the current one enlarged.
class PageScroller : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<PageScroller>& t);

    engine::Ref<engine::Transform> pagesParent;
    engine::Ref<engine::Transform> dotsParent;
    engine::Ref<engine::SceneObject> nextPageBtn;
    engine::Ref<engine::SceneObject> previousPageBtn;
    std::shared_ptr<engine::Template> dotObjectTemplate;
    float selectedDotSize = 1.5f;
    std::int32_t _numberOfPages = 0;
    std::int32_t currentPage = 0;  // the scene's value is the first page shown
    std::vector<engine::Ref<engine::Transform>> pages;
    std::vector<engine::Ref<engine::SceneObject>> dots;

    void start() override;

    // Out-of-range indices are clamped to the pages there are; with none, both buttons hide.
    void SetPages(std::int32_t selectedPageIndex);
    void onClick_NextPage();
    void onClick_PreviousPage();
};

}  // namespace KorvexUtils
