#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
template <class T>
class TypeBuilder;
class Canvas;
class RectTransform;
}  // namespace engine

namespace KorvexUtils {

enum class UIType { Image = 0, Button = 1 };

// Lets the player drag a widget. A button dragged past `dragThreshold` stops counting as pressed
// until the drag ends.
class DraggableUI : public engine::Behaviour,
                    public engine::BeginDragHandler,
                    public engine::DragHandler,
                    public engine::EndDragHandler {
public:
    static void describe(engine::TypeBuilder<DraggableUI>& t);

    UIType uiType = UIType::Image;
    float dragThreshold = 10;
    engine::Vector2 beginDragPos;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::Canvas> canvas;

    void start() override;
    void onBeginDrag(const engine::PointerEventData& e) override;
    void onDrag(const engine::PointerEventData& e) override;
    void onEndDrag(const engine::PointerEventData& e) override;

private:
    void setButton(bool interactable);
};

}  // namespace KorvexUtils
