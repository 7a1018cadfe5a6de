#include "garage/Modifiye.h"

#include <optional>
#include <string>

#include "garage/FlareData.h"
#include "garage/FogData.h"
#include "garage/GarageParts.h"
#include "garage/Menu.h"
#include "garage/ShopTable.h"
#include "garage/SuspensionTravel.h"
#include "platform/core/Log.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/LensFlare.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Slider.h"

namespace {

using ObjectList = Modifiye::ObjectList;

void setActive(const kd::Ref<kd::GameObject>& o, bool on) {
    if (kd::GameObject* g = o.get()) g->setActive(on);
}

/// The categories the look reads; the driver, horn and engine sound are someone else's.
bool dressed(const ShopCategory& c) {
    const std::string_view k = c.key;
    return k != "driver" && k != "horn" && k != "engine";
}

/// The part lists, in the order they are shown.
const char* const kPartOrder[] = {"spoyler", "tarka",    "ton",   "tyan", "roof",
                                  "guard",   "anten",    "decal", "hood", "flag",
                                  "detail",  "detailon", "egzoz"};

/// Index `i` of a list of `n` items, or 0 (with a warning) when the saved value lies outside.
int mended(std::string_view key, int i, std::size_t n) {
    if (i >= 0 && static_cast<std::size_t>(i) < n) return i;
    if (n > 0)
        kd::Log::warning("Modifiye: saved \"" + std::string(key) + "\" is " + std::to_string(i) +
                         ", outside its " + std::to_string(n) + " items; item 0 is shown");
    return 0;
}

// In-level window tints, rows 1..20; row 0 stands for every other index.
constexpr std::array<int, 4> kTint[21] = {
    {255, 255, 255, 20}, {100, 100, 100, 30}, {0, 0, 0, 80},      {255, 255, 130, 30},
    {255, 100, 100, 30}, {90, 75, 255, 30},   {0, 160, 140, 30},  {255, 69, 0, 30},
    {255, 20, 147, 30},  {209, 95, 208, 30},  {139, 69, 19, 30},  {130, 30, 170, 30},
    {111, 128, 69, 30},  {28, 15, 69, 30},    {0, 100, 0, 30},    {255, 192, 133, 30},
    {255, 192, 0, 30},   {139, 0, 0, 30},     {139, 105, 20, 30}, {100, 149, 237, 30},
    {47, 79, 79, 30}};

kd::Color colorOf(const std::array<int, 4>& c) {
    return kd::Color::fromBytes(c[0], c[1], c[2], c[3]);
}

// Camber as a turn about the wheel's own z axis, on top of its scene orientation.
void turnCamber(kd::WheelCollider* w, float degrees) {
    if (!w) return;
    kd::Transform& t = w->transform();
    t.setLocalRotation(t.localRotation() * kd::Quat::euler(0, 0, degrees));
}

}  // namespace

std::array<int, 4> Modifiye::windowTintRow(int i) {
    return kTint[i >= 1 && i <= 20 ? i : 0];
}

ObjectList* Modifiye::list(std::string_view key) {
    auto it = lists.find(key);
    return it == lists.end() ? nullptr : &it->second;
}

int Modifiye::selection(std::string_view key) const {
    auto it = selections.find(key);
    return it == selections.end() ? 0 : it->second;
}

void Modifiye::onCreate() {
    build();
}

void Modifiye::build() {
    if (built_) return;
    built_ = true;
    kd::Scene* scene = gameObject().scene();
    if (!scene) return;
    // Lists the scene filled itself are kept; the made ones fill only what is empty.
    bool haveParts = false;
    for (const auto& [key, l] : lists) haveParts = haveParts || !l.empty();
    bool haveRims = false;
    for (const ObjectList& l : j) haveRims = haveRims || !l.empty();
    if (haveParts && haveRims) return;
    // The driver sits in the car by DriverInstantiate, as a copy of a figure template.
    CarPartObjects made = GarageParts::make(*scene, haveParts ? nullptr : body.get(),
                                            haveRims ? ObjectList{} : wheels, {"driver"});
    // Made lists show item 0, as the garage's do; on the play car every item waits hidden for
    // the start to show the saved one (which only switches that one on).
    for (auto& [key, l] : made.lists) {
        if (!l.empty()) setActive(l.front(), false);
        lists[key] = std::move(l);
    }
    if (!haveRims)
        for (std::size_t r = 0; r < made.rims.size() && r < j.size(); ++r)
            j[r] = std::move(made.rims[r].jant);
    if (cover.empty()) cover = std::move(made.textures["cover"]);
    if (TexCamurlukL.empty()) TexCamurlukL = std::move(made.textures["camurlukL"]);
    // The stock parts give way only to objects that were really made.
    bool madeAny = !made.lists.empty();
    for (const FourJants& r : made.rims) madeAny = madeAny || !r.jant.empty();
    if (madeAny)
        for (const auto& o : standIns) setActive(o, false);
}

void Modifiye::start() {
    dress();
}

void Modifiye::dress() {
    kd::SavedStore& s = kd::savedStore();
    // 1.-4. texts and sliders
    plakaString = s.getText("plaka", "KESTRALA");
    camArkaString = s.getText("camarka", "");
    camOnString = s.getText("camon", "");
    if (camOnString.empty() && camOn) camOn->gameObject().setActive(false);
    if (camArkaString.empty() && camArka) camArka->gameObject().setActive(false);
    const float front = s.getFloat("sus_on", 0.15f), rear = s.getFloat("sus_arka", 0.15f);
    if (kd::Slider* r = slid_right.get()) r->setValueWithoutNotify(rear);
    if (kd::Slider* l = slid_left.get()) l->setValueWithoutNotify(front);
    for (kd::TextMesh* t : {plaka.get(), plaka2.get()})
        if (t) t->text = plakaString;
    if (camOn) camOn->text = camOnString;
    if (camArka) camArka->text = camArkaString;
    // 5.-6. suspension and camber
    SuspensionTravel::set(wc, 0, 1, front);
    SuspensionTravel::set(wc, 2, 3, rear);
    const float camberFront = s.getFloat("camber_on", 0), camberRear = s.getFloat("camber_arka", 0);
    const float camber[4] = {-camberFront, camberFront, -camberRear, camberRear};
    for (std::size_t w = 0; w < wc.size() && w < 4; ++w) turnCamber(wc[w].get(), camber[w]);
    // 7. every selection (the front bumper too defaults to item 0 here)
    for (const ShopCategory& c : ShopTable::categories())
        if (dressed(c)) selections[c.key] = s.getInt(c.key, 0);
    // 8. parts: only the saved one is switched on; the others keep their state.
    for (const char* key : kPartOrder)
        if (ObjectList* l = list(key); l && !l->empty())
            setActive((*l)[static_cast<std::size_t>(mended(key, selection(key), l->size()))], true);
    // 9. smoke
    if (selection("egzoz") > 40) setActive(Duman, false);
    // 10. lamp flares
    auto fit = [](const std::vector<kd::FlareRef>* styles, const char* key, int i,
                  std::initializer_list<kd::LensFlare*> lamps) {
        if (!styles || styles->empty()) return;
        const kd::FlareRef& f = (*styles)[static_cast<std::size_t>(mended(key, i, styles->size()))];
        for (kd::LensFlare* l : lamps)
            if (l) l->flare = f;
    };
    fit(flareDaTa ? &flareDaTa->flares : nullptr, "far", selection("far"),
        {flareR.get(), flareL.get()});
    fit(fogDaTa ? &fogDaTa->flares : nullptr, "sis", selection("sis"), {fogR.get(), fogL.get()});
    // 11. rims
    for (ObjectList& model : j)
        for (std::size_t w = 0; w < model.size() && w < 4; ++w) setActive(model[w], false);
    const int rim = selection("jant");
    for (const auto& o : j[static_cast<std::size_t>(mended("jant", rim, j.size()))])
        setActive(o, true);
    // 12. paint, neon, window tint
    if (mat) mat->setColor("_Color", colorOf(Menu::bodyColorRow(selection("renk"))));
    if (neon) neon->setColor("_TintColor", colorOf(Menu::neonColorRow(selection("neon"))));
    if (selection("neon") != 0) setActive(neonMesh, true);
    if (mat3) mat3->setColor("_Color", colorOf(windowTintRow(selection("renkCam"))));
    // 13. cover and mudguard, as the garage's start does them
    const int c = selection("cover");
    if (mat) {
        const int i = c == 0 ? 0 : mended("cover", c, cover.size());
        mat->setTexture("_MainTex", i == 0 ? nullptr : cover[static_cast<std::size_t>(i)]);
    }
    const int m = selection("camurlukL");
    const int mi = m == 0 ? 0 : mended("camurlukL", m, TexCamurlukL.size());
    if (mi != 0) {
        if (matCamurlukL)
            matCamurlukL->setTexture("_MainTex", TexCamurlukL[static_cast<std::size_t>(mi)]);
        setActive(ObjCamurlukL, true);
    } else {
        if (matCamurlukL) matCamurlukL->setTexture("_MainTex", nullptr);
        setActive(ObjCamurlukL, false);
    }
}

// The garage's corrections keep front and rear travel from drifting too far apart; here they
// move the sliders and the wheels only.
void Modifiye::Slider_Left() {
    kd::Slider* l = slid_left.get();
    kd::Slider* r = slid_right.get();
    if (!l) return;
    SuspensionTravel::set(wc, 0, 1, l->value());
    if (r)
        if (std::optional<float> rear = SuspensionTravel::rearAfterFront(l->value(), r->value())) {
            r->setValueWithoutNotify(*rear);
            Slider_Right();
        }
}

void Modifiye::Slider_Right() {
    kd::Slider* l = slid_left.get();
    kd::Slider* r = slid_right.get();
    if (!r) return;
    SuspensionTravel::set(wc, 2, 3, r->value());
    if (l)
        if (std::optional<float> front = SuspensionTravel::frontAfterRear(l->value(), r->value())) {
            l->setValueWithoutNotify(*front);
            Slider_Left();
        }
}

KD_COMPONENT(Modifiye) {
    t.field("Duman", &Modifiye::Duman);
    t.field("plaka", &Modifiye::plaka);
    t.field("plaka2", &Modifiye::plaka2);
    t.field("camOn", &Modifiye::camOn);
    t.field("camArka", &Modifiye::camArka);
    t.field("flareDaTa", &Modifiye::flareDaTa);
    t.field("fogDaTa", &Modifiye::fogDaTa);
    t.field("flareR", &Modifiye::flareR);
    t.field("flareL", &Modifiye::flareL);
    t.field("fogR", &Modifiye::fogR);
    t.field("fogL", &Modifiye::fogL);
    t.field("plakaString", &Modifiye::plakaString);
    t.field("camOnString", &Modifiye::camOnString);
    t.field("camArkaString", &Modifiye::camArkaString);
    t.field("wc", &Modifiye::wc);
    t.field("mat", &Modifiye::mat);
    t.field("mat3", &Modifiye::mat3);
    t.field("neon", &Modifiye::neon);
    t.field("matCamurlukL", &Modifiye::matCamurlukL);
    t.field("cover", &Modifiye::cover);
    t.field("TexCamurlukL", &Modifiye::TexCamurlukL);
    t.field("ObjCamurlukL", &Modifiye::ObjCamurlukL);
    t.field("neonMesh", &Modifiye::neonMesh);
    t.field("slid_left", &Modifiye::slid_left);
    t.field("slid_right", &Modifiye::slid_right);
    t.field("body", &Modifiye::body);
    t.field("wheels", &Modifiye::wheels);
    t.field("standIns", &Modifiye::standIns);
    // The garage's rows name the part lists and the selections.
    for (const ShopCategory& c : ShopTable::categories()) {
        if (!dressed(c)) continue;
        const std::string key = c.key;
        if (c.listField) t.field(c.listField, [key](Modifiye& m) { return &m.lists[key]; });
        t.field(c.selectedField, [key](Modifiye& m) { return &m.selections[key]; });
    }
    for (int r = 0; r < Modifiye::kRimModels; ++r)
        t.field("j_" + std::to_string(r),
                [r](Modifiye& m) { return &m.j[static_cast<std::size_t>(r)]; });
    t.handler("Slider_Left", &Modifiye::Slider_Left);
    t.handler("Slider_Right", &Modifiye::Slider_Right);
}
