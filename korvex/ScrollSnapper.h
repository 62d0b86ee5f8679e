#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
template <class T>
class TypeBuilder;
class Image;
class RectTransform;
class SceneObject;
class ScrollView;
class Transform;
}  // namespace engine

namespace KorvexUtils {

// Turns the children of a scroll view's content into pages one viewport apart. The player drags
// freely; on release the content glides to the next or previous page after a short fast swipe,
// else to the nearest page. Put it after the ScrollView on the same object, so each drag event
// sees the content where the scroll view has just put it.
class ScrollSnapper : public engine::Behaviour,
                      public engine::BeginDragHandler,
                      public engine::DragHandler,
                      public engine::EndDragHandler,
                      public engine::ScrollHandler {
public:
    static void describe(engine::TypeBuilder<ScrollSnapper>& t);

    float fastSwipeThresholdTime = 0.3f;
    std::int32_t fastSwipeThresholdDistance = 100;
    float decelerationRate = 10;
    engine::Ref<engine::SceneObject> prevButton;
    engine::Ref<engine::SceneObject> nextButton;
    std::string unselectedPage;  // sprites of the page icons
    std::string selectedPage;
    engine::Ref<engine::Transform> pageSelectionIcons;

    // The page last set or aimed at, shared by every snapper for the whole process so a screen
    // entered again opens where it was left.
    static std::int32_t _currentPage;

    void start() override;
    void update() override;

    void onBeginDrag(const engine::PointerEventData& e) override;
    void onDrag(const engine::PointerEventData& e) override;
    void onEndDrag(const engine::PointerEventData& e) override;
    // A mouse wheel step turns one page, the way the scroll view itself would move: toward the
    // player is the next page. Without this a wheel would leave the content between pages.
    void onScroll(const engine::PointerEventData& e) override;

    void SetPage(std::int32_t aPageIndex);
    void LerpToPage(std::int32_t aPageIndex);
    void NextScreen();
    void PreviousScreen();
    std::int32_t GetNearestPage() const;
    void SetPagePositions();
    void InitPageSelection();
    void SetPageSelection(std::int32_t aPageIndex);

    // Read-only views for scripts and tests.
    const std::vector<engine::Vector2>& pagePositions() const { return _pagePositions; }
    std::int32_t pageCount() const { return _pageCount; }
    bool horizontal() const { return _horizontal; }
    bool gliding() const { return _lerp; }
    std::int32_t fastSwipeThresholdMaxLimit() const { return _fastSwipeThresholdMaxLimit; }
    bool showPageSelection() const { return _showPageSelection; }
    std::int32_t currentPage() const { return _currentPage; }

private:
    engine::Vector2 contentPosition() const;
    void setContentPosition(engine::Vector2 p);
    std::int32_t clampPage(std::int32_t i) const;
    void updateButtons(std::int32_t page);

    std::int32_t _fastSwipeThresholdMaxLimit = 0;
    engine::Ref<engine::ScrollView> _scrollRectComponent;
    engine::Ref<engine::RectTransform> _scrollRectRect;
    engine::Ref<engine::RectTransform> _container;
    bool _horizontal = true;
    std::int32_t _pageCount = 0;
    bool _lerp = false;
    engine::Vector2 _lerpTo;
    std::vector<engine::Vector2> _pagePositions;
    bool _dragging = false;
    float _timeStamp = 0;
    engine::Vector2 _startPosition;
    bool _showPageSelection = false;
    std::int32_t _previousPageSelectionIndex = -1;
    std::vector<engine::Ref<engine::Image>> _pageSelectionImages;
};

}  // namespace KorvexUtils
