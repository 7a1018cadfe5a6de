#pragma once
// The player's car inside a play scene, dressed as the garage left it. When the scene loads it
// makes the car's part objects from the same tables as the garage car (GarageParts::make: one
// object per item of every body part category, every rim model on each wheel, the wrap and flap
// textures); when the scene starts it reads the saved selections once and shows them: texts,
// suspension and camber, parts, exhaust smoke, lamp flares, rims, paint, neon, window tint,
// cover and mudguard. It never writes to the saved game.
//
// A saved index outside its category's list (a damaged store, an older version) shows item 0
// of that category, with a warning, rather than reading past the list.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Texture.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class GameObject;
class LensFlare;
class Slider;
class TextMesh;
class WheelCollider;
}  // namespace kd

class FlareData;
class FogData;

class Modifiye : public kd::Component {
public:
    using ObjectList = std::vector<kd::Ref<kd::GameObject>>;
    static constexpr int kRimModels = 47;  ///< rim lists j_0 .. j_46

    // ---- set in the scene ----
    kd::Ref<kd::GameObject> Duman;         ///< exhaust smoke
    kd::Ref<kd::TextMesh> plaka, plaka2;   ///< the two licence plates
    kd::Ref<kd::TextMesh> camOn, camArka;  ///< front and rear windscreen texts
    kd::Ref<FlareData> flareDaTa;
    kd::Ref<FogData> fogDaTa;
    kd::Ref<kd::LensFlare> flareR, flareL, fogR, fogL;
    std::vector<kd::Ref<kd::WheelCollider>> wc;     ///< 0 and 1 front, 2 and 3 rear
    kd::MaterialRef mat, mat3, neon, matCamurlukL;  ///< paint and cover, windows, neon, mudguard
    kd::Ref<kd::GameObject> ObjCamurlukL, neonMesh;
    kd::Ref<kd::Slider> slid_left, slid_right;  ///< optional suspension sliders of the scene
    /// Where the part objects are made when the lists are empty: the body parts' parent and
    /// the rims' parents (FL, FR, RL, RR: the wheels' spinning visuals).
    kd::Ref<kd::GameObject> body;
    ObjectList wheels;
    /// Stock parts the template draws before it is dressed (its bumpers, spoiler, rims):
    /// hidden once the made part objects take their place.
    ObjectList standIns;

    // ---- made at load, or set in the scene (registered under the garage's names) ----
    /// One object per item by selection key ("spoyler", "ton"): the fields `spoyler`,
    /// `tamponOn`, ... `egzoz`.
    std::map<std::string, ObjectList, std::less<>> lists;
    std::array<ObjectList, kRimModels> j;             ///< `j_0` .. `j_46`: each rim model's wheels
    std::vector<kd::TextureRef> cover, TexCamurlukL;  ///< entry 0 is none

    // ---- read at start ----
    std::string plakaString, camOnString, camArkaString;
    /// The selections by selection key; fields `jant_str`, `spoyler_str`, ... `sis_str`.
    std::map<std::string, int, std::less<>> selections;

    /// The object list of a selection key, or null.
    ObjectList* list(std::string_view key);
    /// A selection read at start (0 before).
    int selection(std::string_view key) const;

    /// The in-level window tint table, bytes (r, g, b, a); indexes outside 1..20 give
    /// (255, 255, 255, 20).
    static std::array<int, 4> windowTintRow(int i);

    /// Makes the part objects once, when the lists are empty (the scene's load does it).
    void build();
    /// Applies the saved look (the scene's start does it).
    void dress();

    // ---- handlers: the scene's suspension sliders ----
    void Slider_Left();
    void Slider_Right();

    void onCreate() override;
    void start() override;

private:
    bool built_ = false;
};
