#pragma once
// A head lamp of the play car: when its object starts, its light and its glow pictures take the
// colour of the saved head-light item ("far") from the colour list. FogLightControl does the
// same for a fog lamp with the fog-light item ("sis").

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class Light;
class SpriteRenderer;
}  // namespace kd

class ColorData;

class HeadlightControl : public kd::Component {
public:
    kd::Ref<ColorData> colorData;                      ///< light colours by item index
    std::vector<kd::Ref<kd::SpriteRenderer>> sprites;  ///< the lamp's glow pictures
    kd::Ref<kd::Light> light;                          ///< found on the same object at start

    void start() override;

protected:
    /// The saved key of the lamp's item.
    virtual const char* key() const { return "far"; }
};
