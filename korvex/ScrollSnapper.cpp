/*
 * Pages a scroll view by moving its content between precomputed positions, one per page. start()
 * finds the view, lays the pages out, shows the stored page and hooks up the buttons. Buttons,
 * wheel steps and drag releases all end in LerpToPage, which sets a target that update() then
 * glides to frame by frame. The current page is static, so snappers share it, and it names the
 * page aimed at even while the content is still moving. The optional page icons follow the
 * content's actual position instead.
 */
#include "korvex/ScrollSnapper.h"

#include <algorithm>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiLayout.h"

namespace KorvexUtils {

TONVIA_COMPONENT(ScrollSnapper);

using engine::Vector2;

std::int32_t ScrollSnapper::_currentPage = 0;

namespace {
void registerStatics() {
    engine::StaticRegistry::field("ScrollSnapper._currentPage", &ScrollSnapper::_currentPage);
}

// The glide is over once closer than half a unit.
constexpr float kArrivedSquared = 0.25f;
}  // namespace
TONVIA_STATICS(ScrollSnapper, registerStatics);

// Properties given nullptr in place of a setter can only be read by scripts. The _currentPage
// property reads the static, so it answers the same on every snapper.
void ScrollSnapper::describe(engine::TypeBuilder<ScrollSnapper>& t) {
    t.field("fastSwipeThresholdTime", &ScrollSnapper::fastSwipeThresholdTime)
        .field("fastSwipeThresholdDistance", &ScrollSnapper::fastSwipeThresholdDistance)
        .field("decelerationRate", &ScrollSnapper::decelerationRate)
        .field("prevButton", &ScrollSnapper::prevButton)
        .field("nextButton", &ScrollSnapper::nextButton)
        .field("unselectedPage", &ScrollSnapper::unselectedPage)
        .field("selectedPage", &ScrollSnapper::selectedPage)
        .field("pageSelectionIcons", &ScrollSnapper::pageSelectionIcons)
        .property("_pageCount", &ScrollSnapper::pageCount, nullptr)
        .property("_currentPage", &ScrollSnapper::currentPage, nullptr)
        .property("_lerp", &ScrollSnapper::gliding, nullptr)
        .property("_horizontal", &ScrollSnapper::horizontal, nullptr)
        .property("_fastSwipeThresholdMaxLimit", &ScrollSnapper::fastSwipeThresholdMaxLimit, nullptr)
        .property("_showPageSelection", &ScrollSnapper::showPageSelection, nullptr)
        .property("_pagePositions", &ScrollSnapper::pagePositions, nullptr)
        .op("SetPage", &ScrollSnapper::SetPage)
        .op("LerpToPage", &ScrollSnapper::LerpToPage)
        .op("NextScreen", &ScrollSnapper::NextScreen)
        .op("PreviousScreen", &ScrollSnapper::PreviousScreen)
        .op("GetNearestPage", &ScrollSnapper::GetNearestPage)
        .op("SetPagePositions", &ScrollSnapper::SetPagePositions)
        .op("InitPageSelection", &ScrollSnapper::InitPageSelection)
        .op("SetPageSelection", &ScrollSnapper::SetPageSelection);
}

void ScrollSnapper::start() {
    _scrollRectComponent = sceneObject().getComponent<engine::ScrollView>();
    _scrollRectRect = sceneObject().transformAs<engine::RectTransform>();
    _container = _scrollRectComponent ? _scrollRectComponent->content : nullptr;
    if (!_scrollRectComponent || !_scrollRectRect || !_container) {
        // Without a scroll view and its content there is nothing to page; the widget stays idle.
        engine::Log::error("ScrollSnapper on '" + sceneObject().path() +
                           "': needs a ScrollView with a content on the same UI object");
        // With no pages SetPagePositions leaves the position list empty, and an empty list is what
        // makes SetPage and LerpToPage return early. The rest of start() can therefore still run.
        _pageCount = 0;
    } else {
        _pageCount = static_cast<std::int32_t>(_container->childCount());
        const bool h = _scrollRectComponent->horizontal, v = _scrollRectComponent->vertical;
        // Equal flags mean both directions are on or both are off, and neither case names one
        // axis.
        if (h == v) {
            engine::Log::warning(
                "Confusing setting of horizontal/vertical direction. Default set to horizontal.");
            _horizontal = true;
        } else {
            _horizontal = h;
        }
    }

    _lerp = false;
    // The order matters from here: SetPage needs the positions, and SetPageSelection needs the
    // icons that InitPageSelection collects.
    SetPagePositions();
    // The page may come from a snapper with more pages. SetPage clamps it and stores the result,
    // so a shared page 4 becomes 2 on a view of three pages.
    SetPage(_currentPage);
    InitPageSelection();
    if (_showPageSelection) SetPageSelection(_currentPage);

    // The buttons follow the page shown: a screen entered again on its last page offers only
    // the way back.
    updateButtons(_currentPage);
    // The listeners hold a Ref rather than a bare this, because a button can outlive the snapper;
    // the Ref then reads empty and the click does nothing.
    engine::Ref<ScrollSnapper> self(this);
    if (nextButton)
        if (auto* b = nextButton->getComponent<engine::Button>())
            b->onClick.addListener([self] {
                if (self) self->NextScreen();
            });
    if (prevButton)
        if (auto* b = prevButton->getComponent<engine::Button>())
            b->onClick.addListener([self] {
                if (self) self->PreviousScreen();
            });
}

Vector2 ScrollSnapper::contentPosition() const {
    return _container ? _container->anchoredPosition() : Vector2{};
}

void ScrollSnapper::setContentPosition(Vector2 p) {
    if (_container) _container->setAnchoredPosition(p);
}

std::int32_t ScrollSnapper::clampPage(std::int32_t i) const {
    // The inner max keeps the upper bound at 0 when there are no pages, since std::clamp needs a
    // low bound no greater than the high one.
    return std::clamp(i, 0, std::max(0, _pageCount - 1));
}

// Sizes the content to hold the pages side by side and records, for each page, the content
// position that brings it into view. Three pages of width 800 sit at x = -800, 0 and 800, so the
// content positions are 800, 0 and -800. Vertical pages run downward: with height 600 they sit at
// y = 600, 0 and -600. Run it again if the viewport or the page count changes.
void ScrollSnapper::SetPagePositions() {
    _pagePositions.clear();
    if (!_container || !_scrollRectRect) return;
    const Vector2 view = engine::UiLayout::sizeOf(
        *_scrollRectRect, {float(engine::Screen::width()), float(engine::Screen::height())});
    const std::int32_t n = _pageCount;
    // Whole units, halves by integer division: pages sit on exact unit boundaries.
    const std::int32_t w = static_cast<std::int32_t>(view.x);
    const std::int32_t h = static_cast<std::int32_t>(view.y);
    if (_horizontal) {
        _container->setSizeDelta({float(n * w), 0});
        // Only a provisional place, not a page position: for three pages of 800 it is 1200.
        // start() follows with SetPage, and other callers need to do the same.
        _container->setAnchoredPosition({float(n * w / 2), 0});
        // A swipe as long as the viewport or longer doesn't count as a fast one; see onEndDrag.
        _fastSwipeThresholdMaxLimit = w;
    } else {
        _container->setSizeDelta({0, float(n * h)});
        _container->setAnchoredPosition({0, float(n * h / 2)});
        _fastSwipeThresholdMaxLimit = h;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        Vector2 place = _horizontal ? Vector2{float(w / 2 - n * w / 2 + i * w), 0}
                                    : Vector2{0, float(n * h / 2 - h / 2 - i * h)};
        if (auto* page = dynamic_cast<engine::RectTransform*>(_container->getChild(std::size_t(i))))
            page->setAnchoredPosition(place);
        // The entry is added even when the child is not a RectTransform, so list indexes keep
        // matching page numbers. The content moves opposite to the page, hence the negated place.
        _pagePositions.push_back({0.0f - place.x, 0.0f - place.y});  // no -0 in what scripts read
    }
}

// Jumps without a glide. It neither stops a glide in progress nor updates the buttons or icons,
// which start() does separately.
void ScrollSnapper::SetPage(std::int32_t aPageIndex) {
    if (_pagePositions.empty()) return;
    aPageIndex = clampPage(aPageIndex);
    setContentPosition(_pagePositions[std::size_t(aPageIndex)]);
    _currentPage = aPageIndex;
}

void ScrollSnapper::LerpToPage(std::int32_t aPageIndex) {
    if (_pagePositions.empty()) return;
    aPageIndex = clampPage(aPageIndex);
    _lerpTo = _pagePositions[std::size_t(aPageIndex)];
    _lerp = true;
    // Stored at once rather than on arrival, so two quick NextScreen calls from page 0 aim at page
    // 2.
    _currentPage = aPageIndex;

    updateButtons(aPageIndex);
}

// Of three pages, page 0 shows only next, page 1 shows both and page 2 shows only previous.
void ScrollSnapper::updateButtons(std::int32_t page) {
    // A single page shows next but not previous.
    if (page != 0 && page == _pageCount - 1) {
        if (prevButton) prevButton->setActive(true);
        if (nextButton) nextButton->setActive(false);
    } else {
        if (prevButton) prevButton->setActive(page != 0);
        if (nextButton) nextButton->setActive(true);
    }
}

// Past either end LerpToPage clamps the index, so the content glides back to the page at that end.
void ScrollSnapper::NextScreen() { LerpToPage(_currentPage + 1); }

void ScrollSnapper::PreviousScreen() { LerpToPage(_currentPage - 1); }

std::int32_t ScrollSnapper::GetNearestPage() const {
    if (_pagePositions.empty()) return _currentPage;
    const Vector2 now = contentPosition();
    std::int32_t nearest = 0;
    float best = (_pagePositions[0] - now).sqrMagnitude();
    for (std::size_t i = 1; i < _pagePositions.size(); ++i) {
        float d = (_pagePositions[i] - now).sqrMagnitude();
        // The strict comparison keeps the lower page when the content is exactly halfway between
        // two.
        if (d < best) {
            best = d;
            nearest = static_cast<std::int32_t>(i);
        }
    }
    return nearest;
}

void ScrollSnapper::update() {
    if (!_lerp) return;
    if (!_container) {
        _lerp = false;
        return;
    }
    // The glide owns the content: the view's own inertia would pull against it.
    if (_scrollRectComponent) _scrollRectComponent->stopMovement();
    // The step is a share of the remaining distance: rate 10 at 0.02 s covers 0.2 of it, so 800
    // units left become 640. Capping at 1 makes a long frame land on the target, because
    // lerpUnclamped would carry the content past it.
    const float t = std::clamp(decelerationRate * engine::Time::deltaTime(), 0.0f, 1.0f);
    const Vector2 now = contentPosition();
    setContentPosition(Vector2::lerpUnclamped(now, _lerpTo, t));
    // Shrinking by a fraction may never reach the target exactly, so the last half unit is closed
    // in one step.
    if ((contentPosition() - _lerpTo).sqrMagnitude() < kArrivedSquared) {
        setContentPosition(_lerpTo);
        _lerp = false;
        if (_scrollRectComponent) _scrollRectComponent->setVelocity({});
    }
    if (_showPageSelection) SetPageSelection(GetNearestPage());
}

// The player's hand takes over from the glide, but _currentPage keeps the page that was aimed at,
// and a following swipe counts from there. Measuring begins with the first onDrag, not here.
void ScrollSnapper::onBeginDrag(const engine::PointerEventData&) {
    _lerp = false;
    _dragging = false;
}

void ScrollSnapper::onDrag(const engine::PointerEventData&) {
    if (!_dragging) {
        _dragging = true;
        // Unscaled time keeps the swipe limit in real seconds if the game is slowed or paused.
        _timeStamp = engine::Time::unscaledTime();
        _startPosition = contentPosition();
    } else if (_showPageSelection) {
        SetPageSelection(GetNearestPage());
    }
}

void ScrollSnapper::onEndDrag(const engine::PointerEventData&) {
    if (!_dragging) {
        // Released before any movement was seen: nothing to measure, settle where it is.
        LerpToPage(GetNearestPage());
        return;
    }
    const Vector2 now = contentPosition();
    // Positive d means toward the next page on both axes, since later pages need a smaller content
    // x but a larger content y. Moving from x = 0 to x = -150 gives d = 150.
    const float d = _horizontal ? _startPosition.x - now.x : now.y - _startPosition.y;
    const float ad = d < 0 ? -d : d;
    // With the defaults and a viewport 800 wide, 150 units in 0.2 s turns the page; 80 units, 800
    // units or a slower drag settles on the nearest page.
    if (engine::Time::unscaledTime() - _timeStamp < fastSwipeThresholdTime &&
        ad > float(fastSwipeThresholdDistance) && ad < float(_fastSwipeThresholdMaxLimit)) {
        if (d > 0)
            NextScreen();
        else
            PreviousScreen();
    } else {
        LerpToPage(GetNearestPage());
    }
    _dragging = false;
}

// A horizontal snapper uses sideways scroll first and falls back to the vertical wheel, so an
// ordinary mouse still turns pages. The size of the step is ignored: one event turns one page.
void ScrollSnapper::onScroll(const engine::PointerEventData& e) {
    if (_dragging) return;
    // The view moves its content by +x for a wheel away from the player, +y on a vertical one.
    const float step =
        _horizontal ? (e.scrollDelta.x != 0 ? e.scrollDelta.x : e.scrollDelta.y) : e.scrollDelta.y;
    if (step < 0)
        NextScreen();
    else if (step > 0)
        PreviousScreen();
}

void ScrollSnapper::InitPageSelection() {
    // Both sprite names are needed, since a page change draws one icon with each.
    _showPageSelection = !unselectedPage.empty() && !selectedPage.empty();
    if (!_showPageSelection) return;
    _pageSelectionImages.clear();
    if (pageSelectionIcons && static_cast<std::int32_t>(pageSelectionIcons->childCount()) == _pageCount) {
        // -1 stands for no icon lit, so the next SetPageSelection can't mistake its page for one
        // already shown.
        _previousPageSelectionIndex = -1;
        for (std::int32_t i = 0; i < _pageCount; ++i) {
            auto* image =
                pageSelectionIcons->getChild(std::size_t(i))->sceneObject().getComponent<engine::Image>();
            if (!image)
                engine::Log::warning("Page selection icon at position " + std::to_string(i) +
                                     " is missing Image component");
            // An icon without an Image still takes a slot, which keeps icon indexes equal to page
            // numbers; SetPageSelection skips the empty entry.
            _pageSelectionImages.emplace_back(image);
        }
    } else {
        engine::Log::warning("Different count of pages and selection icons - will not show page selection");
        _showPageSelection = false;
    }
}

// Changes only the icon being left and the one being entered; the others keep the sprite they
// have. The early return makes it cheap to call on each frame of a glide or drag.
void ScrollSnapper::SetPageSelection(std::int32_t aPageIndex) {
    if (aPageIndex == _previousPageSelectionIndex) return;
    auto imageAt = [this](std::int32_t i) -> engine::Image* {
        if (i < 0 || i >= static_cast<std::int32_t>(_pageSelectionImages.size())) return nullptr;
        return _pageSelectionImages[std::size_t(i)].get();
    };
    // Our sprites are drawn to the icon's rectangle, so there is no natural size to take.
    if (auto* prev = imageAt(_previousPageSelectionIndex)) prev->sprite = unselectedPage;
    if (auto* next = imageAt(aPageIndex)) next->sprite = selectedPage;
    _previousPageSelectionIndex = aPageIndex;
}

}  // namespace KorvexUtils
