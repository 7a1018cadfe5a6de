/*
 * Makes textures from code on first request and keeps them by name, so later requests share one
 * object. A request looks first among the made textures, then treats "rt_" names as empty render
 * targets, then tries the generator of that exact name, then the prefix families. One mutex guards
 * all three maps, but generators and family tests run with it released because they may call back
 * into the library. The built-in generators are small pixel functions that a shared helper samples
 * into RGBA bytes. At the end, the texture reference type is described to the scene loader, which
 * finds textures through the same lookup.
 */
#include "platform/render/TextureLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/scene/TypeRegistry.h"
#include "platform/render/AssetJson.h"

namespace kd {

namespace {

// Clamps before scaling, so out-of-range colours saturate instead of wrapping: 1.3 gives 255, and
// 0.5 gives 127.5, rounded to 128.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Calls `pixel` once per texel, row by row, and packs the result as four bytes per texel with no
// row padding.
TextureRef make(const char* name, int w, int h, const std::function<void(float u, float v, float* rgba)>& pixel) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = w;
    t->height = h;
    t->rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Starts as opaque white, so a generator writes only the channels it changes; "white"
            // writes none.
            float c[4] = {1, 1, 1, 1};
            // Samples texel centres: with w = 4, u runs 0.125, 0.375, 0.625, 0.875 and never
            // reaches 0 or 1.
            pixel((x + 0.5f) / w, (y + 0.5f) / h, c);
            std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
            for (int k = 0; k < 4; ++k) t->rgba[i + k] = byte(c[k]);
        }
    return t;
}

// A small repeatable hash noise in 0..1.
float noise(int x, int y) {
    // Unsigned arithmetic, so the large products wrap in a defined way and a given x, y gives the
    // same value on each run.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// White with a radial alpha: used by flares, sprites and shadows.
void radial(float u, float v, float* c, const std::function<float(float r, float angle)>& alpha) {
    // Moves the centre to 0: r is 1 at the middle of each side and about 1.41 in the corners, so
    // `alpha` must cope with r above 1. Its result is clamped, so it may leave 0..1.
    float dx = u * 2 - 1, dy = v * 2 - 1;
    float r = std::sqrt(dx * dx + dy * dy);
    c[0] = c[1] = c[2] = 1;
    c[3] = std::clamp(alpha(r, std::atan2(dy, dx)), 0.0f, 1.0f);
}

// The mutex guards all three maps. `made` caches results by name, while the other two hold the
// recipes and survive clear().
struct Library {
    std::mutex mutex;
    std::map<std::string, TextureLibrary::Generator> generators;
    std::map<std::string, TextureRef> made;
    struct Family {
        TextureLibrary::FamilyTest knows;
        TextureLibrary::FamilyGenerator make;
    };
    std::map<std::string, Family> families;  // by prefix

    Library() {
        generators["white"] = [] { return make("white", 4, 4, [](float, float, float*) {}); };
        generators["checker"] = [] {
            return make("checker", 64, 64, [](float u, float v, float* c) {
                bool odd = (static_cast<int>(u * 8) + static_cast<int>(v * 8)) % 2;
                c[0] = c[1] = c[2] = odd ? 0.25f : 0.9f;
            });
        };
        generators["grid"] = [] {
            return make("grid", 128, 128, [](float u, float v, float* c) {
                float fu = std::fmod(u * 8, 1.0f), fv = std::fmod(v * 8, 1.0f);
                bool line = fu < 0.04f || fu > 0.96f || fv < 0.04f || fv > 0.96f;
                c[0] = c[1] = c[2] = line ? 0.95f : 0.55f;
            });
        };
        generators["floor"] = [] {
            return make("floor", 128, 128, [](float u, float v, float* c) {
                bool odd = (static_cast<int>(u * 4) + static_cast<int>(v * 4)) % 2;
                float n = noise(static_cast<int>(u * 128), static_cast<int>(v * 128)) * 0.05f;
                c[0] = (odd ? 0.30f : 0.38f) + n;
                c[1] = (odd ? 0.32f : 0.40f) + n;
                c[2] = (odd ? 0.36f : 0.46f) + n;
            });
        };
        generators["asphalt"] = [] {
            return make("asphalt", 128, 128, [](float u, float v, float* c) {
                int x = static_cast<int>(u * 128), y = static_cast<int>(v * 128);
                // Three scales of noise, in blocks of 1, 4 and 16 texels. The weights add up to 1,
                // so n stays in 0..1 and the grey in 0.18..0.32.
                float n = 0.5f * noise(x, y) + 0.3f * noise(x / 4, y / 4) + 0.2f * noise(x / 16, y / 16);
                c[0] = c[1] = c[2] = 0.18f + 0.14f * n;
            });
        };
        generators["plate_blank"] = [] {
            // A white plate with a dark rim and the blue country band on the left.
            return make("plate_blank", 256, 56, [](float u, float v, float* c) {
                // Tested before the band, so the rim also runs around the blue: 4 texels at the
                // sides, 3 at top and bottom.
                bool rim = u < 0.015f || u > 0.985f || v < 0.06f || v > 0.94f;
                if (rim) {
                    c[0] = c[1] = c[2] = 0.1f;
                } else if (u < 0.09f) {
                    c[0] = 0.05f, c[1] = 0.2f, c[2] = 0.7f;
                } else {
                    c[0] = c[1] = c[2] = 0.97f;
                }
            });
        };
        generators["glow"] = [] {
            return make("glow", 64, 64, [](float u, float v, float* c) {
                // The factor (1 - r) reaches 0 at the quad's edge and goes negative in the
                // corners, where radial() clamps it, so no square outline shows.
                radial(u, v, c, [](float r, float) { return std::exp(-r * r * 6.0f) * (1 - r); });
            });
        };
        generators["ring"] = [] {
            return make("ring", 64, 64, [](float u, float v, float* c) {
                // Brightest at r = 0.75; 0.1 to either side the alpha has fallen to exp(-1), about
                // 0.37.
                radial(u, v, c, [](float r, float) { return std::exp(-std::pow((r - 0.75f) * 10.0f, 2.0f)); });
            });
        };
        generators["streak"] = [] {
            return make("streak", 128, 16, [](float u, float v, float* c) {
                float dx = u * 2 - 1, dy = v * 2 - 1;
                c[0] = c[1] = c[2] = 1;
                c[3] = std::clamp((1 - std::fabs(dx)) * std::exp(-dy * dy * 8.0f), 0.0f, 1.0f);
            });
        };
        generators["hex"] = [] {
            return make("hex", 64, 64, [](float u, float v, float* c) {
                radial(u, v, c, [](float r, float a) {
                    // Distance to a hexagon's edge from the angle inside its sector.
                    float sector = std::fmod(std::fabs(a), 3.14159265f / 3) - 3.14159265f / 6;
                    // `sector` runs from -30 to 30 degrees, 0 being the middle of a flat side. The
                    // shape therefore ends at r = 0.8 there and at 0.8 / cos(30), about 0.92, at
                    // the corners.
                    float edge = r * std::cos(sector) / 0.8f;
                    return edge < 1 ? 0.35f + 0.65f * edge * edge * edge : 0.0f;
                });
            });
        };
        generators["star"] = [] {
            return make("star", 64, 64, [](float u, float v, float* c) {
                radial(u, v, c, [](float r, float a) {
                    // |cos(3a)| peaks every 60 degrees, giving six rays; the power of 40 makes
                    // them thin.
                    float rays = std::pow(std::fabs(std::cos(a * 3)), 40.0f);
                    return (rays * (1 - r) + std::exp(-r * r * 30.0f));
                });
            });
        };
        generators["blob"] = [] {
            return make("blob", 64, 64, [](float u, float v, float* c) {
                // The r < 1 test keeps a negative base out of pow, which would give NaN with the
                // exponent 1.5.
                radial(u, v, c, [](float r, float) { return r < 1 ? std::pow(1 - r * r, 1.5f) : 0.0f; });
                // Must follow radial(), which sets the colour to white.
                c[0] = c[1] = c[2] = 0;
            });
        };
    }
};

// Built on first call, so start-up code in other source files can register names whatever the
// initialisation order.
Library& lib() {
    static Library l;
    return l;
}

// The family whose prefix `name` starts with and that knows it (called with the lock held; the
// test itself runs unlocked, so it may use other engine tables).
const Library::Family* familyOf(const std::string& name, std::unique_lock<std::mutex>& lock) {
    for (auto& [prefix, f] : lib().families) {
        // A name equal to the bare prefix is no member. The map is sorted, so "a_" is asked before
        // "a_b_", and the first family that knows the name wins.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        // Copied because another thread may replace this family while the lock is released.
        Library::Family copy = f;
        lock.unlock();
        bool known = copy.knows && copy.knows(name);
        lock.lock();
        // Prefixes may nest ("a_", "a_b_"): one that does not know the name leaves it to the others.
        // (Families are never removed, so the loop's place in the map is still good.)
        if (!known) continue;
        // Looked up afresh after relocking; the returned pointer may be used only while the caller
        // still holds the lock.
        auto again = lib().families.find(prefix);
        return again == lib().families.end() ? nullptr : &again->second;
    }
    return nullptr;
}

}  // namespace

void TextureLibrary::registerGenerator(const std::string& name, Generator makeFn) {
    std::lock_guard<std::mutex> lock(lib().mutex);
    lib().generators[name] = std::move(makeFn);
}

void TextureLibrary::registerFamily(const std::string& prefix, FamilyTest knows, FamilyGenerator makeFn) {
    if (prefix.empty()) return;
    std::lock_guard<std::mutex> lock(lib().mutex);
    lib().families[prefix] = Library::Family{std::move(knows), std::move(makeFn)};
}

// Replaces what was cached under the name; holders of the earlier texture keep theirs.
void TextureLibrary::add(const std::string& name, TextureRef texture) {
    if (texture) texture->name = name;
    std::lock_guard<std::mutex> lock(lib().mutex);
    lib().made[name] = std::move(texture);
}

TextureRef TextureLibrary::get(const std::string& name) {
    Generator gen;
    FamilyGenerator familyGen;
    {
        std::unique_lock<std::mutex> lock(lib().mutex);
        auto it = lib().made.find(name);
        if (it != lib().made.end()) return it->second;
        // Made under the lock, as no outside code runs here, so concurrent first requests get the
        // same target.
        if (isRenderTargetName(name)) {
            auto t = std::make_shared<Texture>();
            t->name = name;
            lib().made[name] = t;
            return t;
        }
        auto g = lib().generators.find(name);
        if (g != lib().generators.end()) {
            gen = g->second;
        } else if (const Library::Family* f = familyOf(name, lock)) {
            familyGen = f->make;
        } else {
            return nullptr;
        }
    }
    // Generators may themselves ask the library for textures: run them unlocked.
    TextureRef t = gen ? gen() : familyGen ? familyGen(name) : nullptr;
    // A null result is not cached, so the next request runs the generator again.
    if (!t) return nullptr;
    t->name = name;
    std::lock_guard<std::mutex> lock(lib().mutex);
    // Two threads may both have made the texture while unlocked. emplace keeps the first one
    // stored, and both callers return that one.
    auto [it, inserted] = lib().made.emplace(name, t);
    return it->second;
}

// Answers without making a texture, though a family's test may run.
bool TextureLibrary::has(const std::string& name) {
    std::unique_lock<std::mutex> lock(lib().mutex);
    if (isRenderTargetName(name) || lib().made.count(name) || lib().generators.count(name)) return true;
    return familyOf(name, lock) != nullptr;
}

std::vector<std::string> TextureLibrary::names() {
    std::lock_guard<std::mutex> lock(lib().mutex);
    std::vector<std::string> out;
    for (auto& [n, g] : lib().generators) out.push_back(n);
    // Skips made names that also have a generator, so "white" is listed once even after use.
    for (auto& [n, t] : lib().made)
        if (!lib().generators.count(n)) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

// Also drops render targets and textures given to add(), which have no generator here to remake
// them.
void TextureLibrary::clear() {
    std::lock_guard<std::mutex> lock(lib().mutex);
    lib().made.clear();
}

// ---- the field kind: a texture named in scene data ---------------------------------------------

namespace {
// `r` must not be null.
std::string nameOf(const TextureRef& r) { return r->name.empty() ? std::string("(unnamed texture)") : r->name; }
std::string missingTexture(const std::string& name) { return "no texture named \"" + name + "\""; }
}  // namespace

const TypeDesc* TypeDescOf<TextureRef>::get() {
    static const TypeDesc d = assetjson::namedAssetDesc<TextureRef, &TextureLibrary::get, &nameOf,
                                                        &missingTexture>("texture");
    return &d;
}

}  // namespace kd
