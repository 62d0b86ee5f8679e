#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

// Components take pointer events by implementing these. The event system looks from the
// element under the pointer up through its parents and delivers to every enabled component of
// the first object that has the interface, so a label over a button still presses the button.

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(const PointerEventData& e) = 0;
};

// Goes to the object that took the press, wherever the pointer is let go.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(const PointerEventData& e) = 0;
};

// Press and release over the same handler object, with no drag in between.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(const PointerEventData& e) = 0;
};

// On the press, to the object that would be dragged: a scroll view stops gliding under a finger.
class InitializePotentialDragHandler {
public:
    virtual ~InitializePotentialDragHandler() = default;
    virtual void onInitializePotentialDrag(const PointerEventData& e) = 0;
};

// Once the pointer has moved past the drag threshold with the button held.
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(const PointerEventData& e) = 0;
};

// Implementing this is what makes an object draggable.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onDrag(const PointerEventData& e) = 0;
};

class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(const PointerEventData& e) = 0;
};

class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void onScroll(const PointerEventData& e) = 0;
};

}  // namespace engine
