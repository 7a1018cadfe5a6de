#include "garage/look/LampFlares.h"

#include <memory>

#include "platform/render/FlareStyle.h"
#include "platform/render/TextureLibrary.h"

namespace kd {

namespace {

FlareElement element(const char* tex, float size, float offset, Color c) {
    FlareElement e;
    e.texture = TextureLibrary::get(tex);
    e.size = size;
    e.offset = offset;
    e.color = c;
    return e;
}

// Twelve looks per lamp kind: a base shape from the first table scaled and coloured by the
// second. Head lights are white to blue-white, fog lights warm yellow to amber.
FlareRef lampFlare(const std::string& name) {
    bool head = name.rfind("head_", 0) == 0;
    bool fog = name.rfind("fog_", 0) == 0;
    if (!head && !fog) return nullptr;
    std::string num = name.substr(head ? 5 : 4);
    if (num.empty() || num.size() > 2 || num.find_first_not_of("0123456789") != std::string::npos) return nullptr;
    int i = std::stoi(num);
    if (i < 0 || i >= kLampFlareLooks) return nullptr;
    static const Color headColors[6] = {{1, 1, 1, 1},          {0.85f, 0.92f, 1, 1}, {0.7f, 0.82f, 1, 1},
                                        {1, 0.96f, 0.85f, 1},  {0.6f, 0.7f, 1, 1},   {0.8f, 1, 0.95f, 1}};
    static const Color fogColors[6] = {{1, 0.9f, 0.55f, 1},  {1, 0.8f, 0.35f, 1}, {1, 0.95f, 0.75f, 1},
                                       {1, 0.7f, 0.25f, 1},  {0.95f, 1, 0.6f, 1}, {1, 0.85f, 0.5f, 1}};
    Color c = head ? headColors[i % 6] : fogColors[i % 6];
    auto s = std::make_shared<FlareStyle>();
    s->name = name;
    s->brightness = head ? 1.0f : 0.8f;
    Color dim{c.r, c.g, c.b, 0.35f};
    Color faint{c.r, c.g, c.b, 0.18f};
    switch (i / 2) {
        case 0:  // a round glow
            s->elements = {element("glow", head ? 0.35f : 0.3f, 0, c)};
            break;
        case 1:  // glow and a horizontal streak
            s->elements = {element("glow", 0.3f, 0, c), element("streak", 0.9f, 0, dim)};
            break;
        case 2:  // glow with rings along the line
            s->elements = {element("glow", 0.28f, 0, c), element("ring", 0.12f, 0.5f, faint),
                           element("ring", 0.2f, 1.4f, faint)};
            break;
        case 3:  // a star with hexagon ghosts
            s->elements = {element("star", 0.45f, 0, c), element("hex", 0.08f, 0.7f, faint),
                           element("hex", 0.14f, 1.2f, faint), element("hex", 0.05f, 1.6f, faint)};
            break;
        case 4:  // a wide soft bloom
            s->elements = {element("glow", 0.6f, 0, dim), element("glow", 0.18f, 0, c)};
            break;
        default:  // everything: a show lamp
            s->elements = {element("glow", 0.3f, 0, c), element("streak", 1.2f, 0, dim),
                           element("star", 0.35f, 0, faint), element("ring", 0.25f, 1.0f, faint),
                           element("hex", 0.1f, 1.5f, faint)};
            break;
    }
    if (i % 2) s->brightness *= 1.3f;  // odd styles are the brighter version
    return s;
}

}  // namespace

std::vector<std::string> lampFlareNames() {
    std::vector<std::string> out;
    for (const char* p : {"head_", "fog_"})
        for (int i = 0; i < kLampFlareLooks; ++i) out.push_back(p + std::to_string(i));
    return out;
}

void registerLampFlares() {
    static const bool once = (FlareStyle::addBuiltIns(lampFlareNames(), &lampFlare), true);
    (void)once;
}

}  // namespace kd
