#include "garage/look/LookContent.h"

#include "garage/look/CarMeshes.h"
#include "garage/look/LampFlares.h"
#include "garage/look/PartTextures.h"
#include "garage/look/Thumbnails.h"
#include "platform/render/MeshLibrary.h"

namespace kd {

void installLookContent() {
    static const bool installed = [] {
        MeshLibrary::addProvider(&CarMeshes::registerAll);
        registerPartTextures();
        Thumbnails::registerFamily();
        registerLampFlares();
        return true;
    }();
    (void)installed;
}

namespace {
// Before main: scene data may name a part's mesh, texture or picture from the first frame on.
const bool kInstalled = (installLookContent(), true);
}  // namespace

}  // namespace kd
