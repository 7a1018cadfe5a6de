#pragma once
// The garage car's part objects, made from the car-part tables when the menu scene loads: one
// object per item of every body part category (a group per category under `body`, item 0 on
// show), every rim model on each of the four wheels, and the wrap and mud-flap texture lists.
// It fills the Menu's lists with them (spoyler, ..., allJants, cover, TexCamurlukL) before the
// Menu's start dresses the car from the saved game. The play car's Modifiye makes its lists with
// the same `make`, so the garage and a level show every item alike.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "garage/FourJants.h"
#include "platform/core/Texture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
struct ObjectTree;
class Scene;
}  // namespace kd

class Menu;

/// The part objects made for one car.
struct CarPartObjects {
    /// One object per item, by selection key ("spoyler", "ton"), of every shop category that
    /// shows one of a list of objects.
    std::map<std::string, std::vector<kd::Ref<kd::GameObject>>, std::less<>> lists;
    std::vector<FourJants> rims;  ///< every rim model on the wheels given, in item order
    /// The texture categories ("cover", "camurlukL"), by item; entry 0 is none.
    std::map<std::string, std::vector<kd::TextureRef>, std::less<>> textures;
};

class GarageParts : public kd::Component {
public:
    kd::Ref<Menu> menu;                           ///< whose lists are filled (optional)
    kd::Ref<kd::GameObject> body;                 ///< parent of the body part groups
    std::vector<kd::Ref<kd::GameObject>> wheels;  ///< the rims' parents: FL, FR, RL, RR

    /// Makes the objects once (the scene's load does it); later calls do nothing.
    void build();
    bool built() const { return built_; }

    void onCreate() override;

    /// Makes the part objects of a car: a group per category under `body` (named after the
    /// Menu's list, "tamponOn"; items named "ton_3", item 0 on show), every rim model under each
    /// of `wheels` (FL, FR, RL, RR; model 0 on show) and the texture lists. Categories whose
    /// key is in `skip` get no objects. A null `body` makes no body parts.
    static CarPartObjects make(kd::Scene& scene, kd::GameObject* body,
                               const std::vector<kd::Ref<kd::GameObject>>& wheels,
                               const std::vector<std::string_view>& skip = {});
    /// One item of a mesh category as a tree of its own (root "driver_3", shown), for
    /// templates made from the part tables (the drivers' figures).
    static kd::ObjectTree itemTree(const std::string& key, int index);

private:
    bool built_ = false;
};
