/*
 * Reads the lamp's saved item index once at start, turns it into a colour and gives that colour to
 * the light on its own object and to each glow sprite.
 */
#include "garage/HeadlightControl.h"

#include <string>

#include "garage/ColorData.h"
#include "platform/core/Log.h"
#include "platform/render/Light.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/SavedStore.h"

void HeadlightControl::start() {
    int i = kd::savedStore().getInt(key(), 0);
    light = gameObject().getComponent<kd::Light>();
    const ColorData* data = colorData.get();
    // Without a list, or with an empty one, the lamp keeps the colours it has. Passing this check
    // also means that colour 0 exists, which the fallback below relies on.
    if (!data || data->colors.empty()) return;
    if (i < 0 || static_cast<std::size_t>(i) >= data->colors.size()) {
        // A damaged or older saved game: the stock lamp rather than a read past the list.
        kd::Log::warning(std::string("HeadlightControl: saved \"") + key() + "\" is " +
                         std::to_string(i) + ", outside its " +
                         std::to_string(data->colors.size()) + " colours; colour 0 is used");
        i = 0;
    }
    const kd::Color c = data->colors[static_cast<std::size_t>(i)];
    // Light and sprites are checked one by one, so a lamp lacking either still colours the other.
    if (kd::Light* l = light.get()) l->color = c;
    for (const auto& s : sprites)
        if (s) s->color = c;
}

KD_COMPONENT(HeadlightControl) {
    t.field("colorData", &HeadlightControl::colorData);
    t.field("sprites", &HeadlightControl::sprites);
    t.field("light", &HeadlightControl::light);
}
