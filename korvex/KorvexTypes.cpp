/*
 * Makes this layer's components and static functions known to the engine by calling one
 * registration function for each. The declarations take the place of header includes, and each
 * must match its definition in namespace and name or the program does not link. Registration
 * starts with the SDK's types and then walks this layer's list, sorted by bare name with capitals
 * ahead of small letters, whatever the namespace. A flag makes the whole pass run once per
 * process.
 */
#include "korvex/KorvexTypes.h"

#include "sdk/core/SdkTypes.h"

// Written by tools/dev/type_lists.py from the TONVIA_COMPONENT and TONVIA_STATICS
// lines of this layer's files: a type is known to scenes once its layer's list has run.

namespace Hidden {
// Sits in its own namespace, so its call below is qualified with Hidden. That call falls between
// PageScroller and Panel because a capital Z sorts before a small e.
void tonviaRegister_PanZoomRotate();
}  // namespace Hidden
namespace KorvexUtils {
void tonviaRegister_AnimationEvent();
void tonviaRegister_AudioClipPlayer();
void tonviaRegister_AudioSourceExtended();
void tonviaRegister_BasicAnimatorPlayer();
void tonviaRegister_ButtonUtils();
void tonviaRegister_CameraFollow2D();
void tonviaRegister_ChildNumbering();
void tonviaRegister_DraggableUI();
void tonviaRegister_Field_IntegerExtender();
void tonviaRegister_Field_TextExtended();
void tonviaRegister_InfiniteRotation();
void tonviaRegister_Link();
void tonviaStatics_MiscUtils();
void tonviaRegister_MovementAnimationController();
void tonviaRegister_Option();
void tonviaRegister_PageScroller();
void tonviaRegister_Panel();
void tonviaStatics_PlayerPrefKeys();
void tonviaStatics_Randoms();
void tonviaStatics_Range();
void tonviaRegister_SafeSpaceAdaption();
void tonviaRegister_ScaleOpeningTransition();
void tonviaRegister_ScrollSnapper();
// ScrollSnapper has two entries, one as a component and one for its statics. The prefixes keep the
// two functions apart, and dropping either call would leave that half unregistered.
void tonviaStatics_ScrollSnapper();
void tonviaRegister_ShareBtn();
void tonviaRegister_TriggerAction();
void tonviaStatics_UIUtils();
void tonviaRegister_UniversalAnimatorController();
void tonviaRegister_ZSortingController();
void tonviaRegister_ZSortingObject();
void tonviaRegister_ZSortingObjectDynamic();
void tonviaRegister_guiTest();
}  // namespace KorvexUtils
namespace KorvexUtils::Texture2DUtils {
void tonviaStatics_TextureEditor();
}  // namespace KorvexUtils::Texture2DUtils
namespace KorvexUtils::TwoDimesional {
void tonviaStatics_Vectors();
}  // namespace KorvexUtils::TwoDimesional

namespace KorvexUtils {

// Has to run before a scene that uses these types is loaded.
void registerKorvexTypes() {
    static bool done = false;
    if (done) return;
    // Set before the calls, so a nested call made while they run returns at once instead of
    // registering everything twice. A pass cut short by an exception is therefore not resumed by a
    // later call.
    done = true;
    ::sdk::registerSdkTypes();
    ::KorvexUtils::tonviaRegister_AnimationEvent();
    ::KorvexUtils::tonviaRegister_AudioClipPlayer();
    ::KorvexUtils::tonviaRegister_AudioSourceExtended();
    ::KorvexUtils::tonviaRegister_BasicAnimatorPlayer();
    ::KorvexUtils::tonviaRegister_ButtonUtils();
    ::KorvexUtils::tonviaRegister_CameraFollow2D();
    ::KorvexUtils::tonviaRegister_ChildNumbering();
    ::KorvexUtils::tonviaRegister_DraggableUI();
    ::KorvexUtils::tonviaRegister_Field_IntegerExtender();
    ::KorvexUtils::tonviaRegister_Field_TextExtended();
    ::KorvexUtils::tonviaRegister_InfiniteRotation();
    ::KorvexUtils::tonviaRegister_Link();
    ::KorvexUtils::tonviaStatics_MiscUtils();
    ::KorvexUtils::tonviaRegister_MovementAnimationController();
    ::KorvexUtils::tonviaRegister_Option();
    ::KorvexUtils::tonviaRegister_PageScroller();
    ::Hidden::tonviaRegister_PanZoomRotate();
    ::KorvexUtils::tonviaRegister_Panel();
    ::KorvexUtils::tonviaStatics_PlayerPrefKeys();
    ::KorvexUtils::tonviaStatics_Randoms();
    ::KorvexUtils::tonviaStatics_Range();
    ::KorvexUtils::tonviaRegister_SafeSpaceAdaption();
    ::KorvexUtils::tonviaRegister_ScaleOpeningTransition();
    ::KorvexUtils::tonviaRegister_ScrollSnapper();
    ::KorvexUtils::tonviaStatics_ScrollSnapper();
    ::KorvexUtils::tonviaRegister_ShareBtn();
    ::KorvexUtils::Texture2DUtils::tonviaStatics_TextureEditor();
    ::KorvexUtils::tonviaRegister_TriggerAction();
    ::KorvexUtils::tonviaStatics_UIUtils();
    ::KorvexUtils::tonviaRegister_UniversalAnimatorController();
    ::KorvexUtils::TwoDimesional::tonviaStatics_Vectors();
    ::KorvexUtils::tonviaRegister_ZSortingController();
    ::KorvexUtils::tonviaRegister_ZSortingObject();
    ::KorvexUtils::tonviaRegister_ZSortingObjectDynamic();
    ::KorvexUtils::tonviaRegister_guiTest();
}

}  // namespace KorvexUtils
