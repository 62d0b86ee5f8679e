#include "engine/ui/UiTypes.h"

// Written by tools/dev/type_lists.py from the TONVIA_COMPONENT and TONVIA_STATICS
// lines of this layer's files: a type is known to scenes once its layer's list has run.

namespace engine {
void tonviaRegister_Button();
void tonviaRegister_Canvas();
void tonviaRegister_FocusScope();
void tonviaRegister_Image();
void tonviaRegister_InputField();
void tonviaRegister_ScrollView();
void tonviaRegister_Text();
void tonviaRegister_UiGroup();
}  // namespace engine

namespace engine {

void registerUiTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    ::engine::tonviaRegister_Button();
    ::engine::tonviaRegister_Canvas();
    ::engine::tonviaRegister_FocusScope();
    ::engine::tonviaRegister_Image();
    ::engine::tonviaRegister_InputField();
    ::engine::tonviaRegister_ScrollView();
    ::engine::tonviaRegister_Text();
    ::engine::tonviaRegister_UiGroup();
}

}  // namespace engine
