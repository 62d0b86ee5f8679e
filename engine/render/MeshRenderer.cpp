/*
 * Decides which material a renderer draws with, using a shared pointer and a private copy. The
 * copy is made on the first call to material() and from then on wins over the shared one in
 * drawMaterial(), until either setter drops it.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"

namespace engine {

TONVIA_COMPONENT(MeshRenderer);

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .property("material", &MeshRenderer::sharedMaterial, &MeshRenderer::setSharedMaterial)
        .field("castShadows", &MeshRenderer::castShadows);
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
    shared_ = std::move(m);
    // Without this the old copy would go on hiding the new material. References handed out by
    // material() must not be used after this point.
    own_.reset();
}

Material& MeshRenderer::material() {
    if (!own_) {
        // With no shared material the copy starts from a default Material, so there is an object
        // to return in both cases.
        own_ = shared_ ? std::make_shared<Material>(*shared_) : std::make_shared<Material>();
        own_->setAssetPath(shared_ ? shared_->assetPath() + " (instance)" : "(instance)");
    }
    return *own_;
}

void MeshRenderer::setMaterial(std::shared_ptr<Material> m) {
    own_.reset();
    shared_ = std::move(m);
}

const Material* MeshRenderer::drawMaterial() const { return own_ ? own_.get() : shared_.get(); }

}  // namespace engine
