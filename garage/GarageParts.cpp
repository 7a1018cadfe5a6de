#include "garage/GarageParts.h"

#include <functional>
#include <string>

#include "garage/Menu.h"
#include "garage/ShopTable.h"
#include "garage/look/CarParts.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextureLibrary.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace {

using ObjectList = std::vector<kd::Ref<kd::GameObject>>;

/// A texture category and the Menu list of its textures (entry 0 is none).
struct TextureList {
    const char* key;
    std::vector<kd::TextureRef> Menu::*list;
};
const TextureList kTextureLists[] = {{"cover", &Menu::cover}, {"camurlukL", &Menu::TexCamurlukL}};

void addMesh(kd::GameObject& o, const kd::PartPiece& p) {
    o.addComponent<kd::MeshFilter>()->shape = p.mesh;
    o.addComponent<kd::MeshRenderer>()->material =
        kd::MaterialLibrary::get(p.material);
}

bool placed(const kd::PartPiece& p) {
    return p.position.x != 0 || p.position.y != 0 || p.position.z != 0 || p.euler.x != 0 ||
           p.euler.y != 0 || p.euler.z != 0;
}

/// An object for one item, showing its pieces: on itself when it is one piece at the origin,
/// else one child per piece.
/// Makes an object named `name` under a parent (null: a root), in a scene or in a tree.
using Maker = std::function<kd::GameObject*(std::string, kd::GameObject*)>;

kd::GameObject* itemObject(const Maker& make, kd::GameObject* parent, const std::string& name,
                           const std::vector<kd::PartPiece>& pieces, bool shown) {
    kd::GameObject* o = make(name, parent);
    // Hidden before it gets its components: a hidden item makes no renderer work at load.
    if (!shown) o->setActive(false);
    if (pieces.size() == 1 && !placed(pieces[0])) {
        addMesh(*o, pieces[0]);
        return o;
    }
    int k = 0;
    for (const kd::PartPiece& p : pieces) {
        kd::GameObject* c = make("piece" + std::to_string(k++), o);
        if (placed(p)) {
            c->transform().setLocalPosition(p.position);
            c->transform().setLocalEulerAngles(p.euler);
        }
        addMesh(*c, p);
    }
    return o;
}

}  // namespace

void GarageParts::onCreate() {
    build();
}

CarPartObjects GarageParts::make(kd::Scene& scene, kd::GameObject* body,
                                const std::vector<kd::Ref<kd::GameObject>>& wheels,
                                const std::vector<std::string_view>& skip) {
    CarPartObjects out;
    const Maker inScene = [&scene](std::string n, kd::GameObject* p) {
        return scene.createObject(std::move(n), p);
    };
    auto skipped = [&](std::string_view key) {
        for (std::string_view k : skip)
            if (k == key) return true;
        return false;
    };
    if (body) {
        // One group per shop category that shows one of a list of objects, named after the
        // Menu's list ("tamponOn"); its items are named after the category ("ton_3").
        for (const ShopCategory& c : ShopTable::categories()) {
            if (!c.list || !c.listField || skipped(c.key)) continue;
            kd::GameObject* group = scene.createObject(c.listField, body);
            ObjectList& made = out.lists[c.key];
            const int n = kd::CarParts::count(c.key);
            for (int i = 0; i < n; ++i)
                made.emplace_back(itemObject(inScene, group,
                                             std::string(c.key) + "_" + std::to_string(i),
                                             kd::CarParts::pieces(c.key, i), i == 0));
        }
    }
    // Rims: every model on each wheel, model 0 on show; the left wheels' rims face outwards.
    const int rims = kd::CarParts::count("jant");
    out.rims.resize(static_cast<std::size_t>(rims));
    for (std::size_t w = 0; w < wheels.size(); ++w) {
        kd::GameObject* wheel = wheels[w].get();
        if (!wheel) continue;
        const bool left = w == 0 || w == 2;
        for (int r = 0; r < rims; ++r) {
            kd::GameObject* rim = itemObject(inScene, wheel, "rim_" + std::to_string(r),
                                             kd::CarParts::pieces("jant", r), r == 0);
            if (left) rim->transform().setLocalEulerAngles({0, 180, 0});
            out.rims[static_cast<std::size_t>(r)].jant.emplace_back(rim);
        }
    }
    for (const TextureList& t : kTextureLists) {
        std::vector<kd::TextureRef> list{nullptr};
        for (int i = 1; i < kd::CarParts::count(t.key); ++i) {
            std::string name = kd::CarParts::textureName(t.key, i);
            list.push_back(name.empty() ? nullptr : kd::TextureLibrary::get(name));
        }
        out.textures[t.key] = std::move(list);
    }
    return out;
}

kd::ObjectTree GarageParts::itemTree(const std::string& key, int index) {
    kd::ObjectTree tree;
    const Maker inTree = [&tree](std::string n, kd::GameObject* p) {
        return tree.create(std::move(n), p);
    };
    itemObject(inTree, nullptr, key + "_" + std::to_string(index), kd::CarParts::pieces(key, index),
               true);
    return tree;
}

void GarageParts::build() {
    if (built_) return;
    built_ = true;
    kd::Scene* scene = gameObject().scene();
    if (!scene) return;
    CarPartObjects made = make(*scene, body.get(), wheels);
    Menu* m = menu.get();
    if (!m) return;
    for (const ShopCategory& c : ShopTable::categories())
        if (c.list && made.lists.count(c.key)) m->*c.list = std::move(made.lists[c.key]);
    m->allJants = std::move(made.rims);
    for (const TextureList& t : kTextureLists) m->*t.list = std::move(made.textures[t.key]);
}

KD_COMPONENT(GarageParts) {
    t.field("menu", &GarageParts::menu);
    t.field("body", &GarageParts::body);
    t.field("wheels", &GarageParts::wheels);
}
