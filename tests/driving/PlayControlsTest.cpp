// The shipped controls kit as TestTrack places it: the agreed object names, every reference of
// button_ic filled (the car's parts through the instance's overrides), pedals bound to finger
// down and up, and every picture the kit names drawn.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "driving/ControlIcons.h"
#include "driving/button_ic.h"
#include "driving/ok_kontrol.h"
#include "driving/steer.h"
#include "driving/tilt.h"
#include "garage/DataEngine.h"
#include "garage/DataHorn.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/VehicleController.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/UiSystem.h"
#include "platform/input/Input.h"
#include "platform/store/SavedStore.h"
#include "vehicle/VehicleInputBridge.h"

namespace {

namespace fs = std::filesystem;

// Loads the shipped TestTrack scene into an engine of its own for each test and runs one frame, so
// the tests see the kit after it has started up in its real surroundings.
class PlayControlsKit : public ::testing::Test {
protected:
    PlayControlsKit() {
        kd::Log::setEcho(false);
        engine_ = std::make_unique<kd::Engine>();
        engine_->setAssetDir((fs::path(KESTRALA_SOURCE_DIR) / "assets").string());
        // A constructor cannot use ASSERT, which returns from the function, so a failed load is
        // only recorded here and the tests check their pointers themselves.
        kd::Result<void> r = engine_->loadNow("TestTrack");
        EXPECT_TRUE(r.ok()) << r.error();
        engine_->frame(1.0 / 60);
        controls = engine_->scene().findPath("Controls");
        // Stays null if the Controls object is missing, which is why the tests begin by asserting
        // on ic or controls.
        ic = controls ? controls->getComponent<button_ic>() : nullptr;
    }
    ~PlayControlsKit() override {
        // The engine goes first and the static inputs are cleared after it, so nothing in the
        // scene can set them again. They outlive the engine and would carry a pressed pedal into
        // the next test.
        engine_.reset();
        VehicleInputBridge::gaz = VehicleInputBridge::fren = VehicleInputBridge::brake = 0;
        button_ic::frenDurumu = false;
        kd::Log::setEcho(true);
    }
    kd::GameObject* at(const std::string& path) { return engine_->scene().findPath(path); }

    std::unique_ptr<kd::Engine> engine_;
    // Both point into the engine's scene and are valid only as long as engine_ is.
    kd::GameObject* controls = nullptr;
    button_ic* ic = nullptr;
};

// Objects are found by these paths and tags, so renaming one in the kit breaks whatever looks it
// up. The test pins the names together with the components they must carry.
TEST_F(PlayControlsKit, AgreedNamesCarryTheirComponents) {
    ASSERT_NE(ic, nullptr);
    EXPECT_NE(at("Controls/Drive/SteerLeft")->getComponent<steer>(), nullptr);
    EXPECT_NE(at("Controls/Drive/SteerRight")->getComponent<steer>(), nullptr);
    EXPECT_NE(at("Controls/Drive/Buttons")->getComponent<ok_kontrol>(), nullptr);
    EXPECT_NE(at("Controls/Drive/Tilt")->getComponent<tilt>(), nullptr);
    for (const char* p :
         {"Controls/Drive/Buttons/Sol", "Controls/Drive/Buttons/Sag", "Controls/PausePanel",
          "Controls/PausePanel/Window/Continue", "Controls/Drive/GearLever/Knob"})
        EXPECT_NE(at(p), nullptr) << p;
    EXPECT_EQ(at("Controls/Drive/GearLever")->tag(), "manuelGear");
    EXPECT_EQ(ic->control.get(), at("Controls/Drive"));
    EXPECT_EQ(ic->pauseObje.get(), at("Controls/PausePanel"));
    EXPECT_EQ(ic->vites_d->tag(), "vitesd");
    EXPECT_EQ(ic->vites_r->tag(), "vitesr");
}

TEST_F(PlayControlsKit, EveryReferenceIsFilledAndTheCarsPartsComeFromTheOverrides) {
    ASSERT_NE(ic, nullptr);
    // References to components are turned into the object that carries them, so one table can
    // compare objects and components alike. An unset component gives null and fails the check for
    // being set.
    struct Ref {
        const char* field;
        kd::GameObject* got;
        const char* path;  // null: inside the kit, only checked for being set
    } refs[] = {
        {"wiperL", ic->wiperL.get(), "Car_0/wiper_left"},
        {"wiperR", ic->wiperR.get(), "Car_0/wiper_right"},
        {"rightSignal", ic->rightSignal.get(), "Car_0/signal_right"},
        {"leftSignal", ic->leftSignal.get(), "Car_0/signal_left"},
        {"signalAllInterior", ic->signalAllInterior.get(), "Car_0/signal_interior"},
        {"stop", ic->stop.get(), "Car_0/stop"},
        {"Horn", ic->Horn ? &ic->Horn->gameObject() : nullptr, "Car_0/sound_horn"},
        {"Engine", ic->Engine ? &ic->Engine->gameObject() : nullptr, "Car_0/sound_engine"},
        {"vehicleController",
         ic->vehicleController ? &ic->vehicleController->gameObject() : nullptr, "Car_0"},
        {"signalRightImg", ic->signalRightImg.get(), nullptr},
        {"signalLeftImg", ic->signalLeftImg.get(), nullptr},
        {"signalAllImg", ic->signalAllImg.get(), nullptr},
        {"signalSource", ic->signalSource ? &ic->signalSource->gameObject() : nullptr, nullptr},
        {"gearManuel", ic->gearManuel.get(), nullptr},
        {"dataHorn", ic->dataHorn ? &ic->dataHorn->gameObject() : nullptr, nullptr},
        {"dataEngine", ic->dataEngine ? &ic->dataEngine->gameObject() : nullptr, nullptr},
    };
    for (const Ref& r : refs) {
        ASSERT_NE(r.got, nullptr) << r.field;
        if (r.path) {
            // Comparing with the object found in this scene shows that the reference leads to the
            // placed Car_0 and not merely to something that is set.
            EXPECT_EQ(r.got, at(r.path)) << r.field;
        }
    }
    // The car's lamps start dark.
    for (const char* p :
         {"Car_0/signal_right", "Car_0/signal_left", "Car_0/stop", "Car_0/signal_interior"})
        EXPECT_FALSE(at(p)->activeSelf()) << p;
}

// Held controls need both ends of the touch: the handler named after the control starts the
// action, and the one with _Cek at the end is called when the finger lifts.
TEST_F(PlayControlsKit, HeldControlsFireOnFingerDownAndUpAndTheRestOnClick) {
    ASSERT_NE(controls, nullptr);
    struct Held {
        const char* name;
        const char* down;
        const char* up;
    } held[] = {{"Gaz", "Gaz", "Gaz_Cek"},
                {"Fren", "Fren", "Fren_Cek"},
                {"El_Fren", "El_Fren", "El_Fren_Cek"},
                {"Sol", "Sol", "Sol_Cek"},
                {"Sag", "Sag", "Sag_Cek"}};
    for (const Held& h : held) {
        SCOPED_TRACE(h.name);
        // Found by name alone, because the pedals and the steering arrows do not share one parent
        // path.
        kd::GameObject* g = engine_->scene().findFirst(
            [&](kd::GameObject* o) { return o->name() == h.name; }, false);
        ASSERT_NE(g, nullptr);
        auto* b = g->getComponent<kd::Button>();
        ASSERT_NE(b, nullptr);
        // Exactly one binding for each event, so that one touch runs its handler once.
        ASSERT_EQ(b->onDown.size(), 1u);
        ASSERT_EQ(b->onUp.size(), 1u);
        EXPECT_EQ(b->onDown[0].handler, h.down);
        EXPECT_EQ(b->onUp[0].handler, h.up);
        // A click binding as well would make a held control act a second time when the finger
        // lifts.
        EXPECT_TRUE(b->onClick.empty());
        // The handlers are called on the Controls root, the object that carries button_ic.
        EXPECT_EQ(b->onDown[0].target.get(), controls);
    }
    // Every other button of the kit clicks a handler; none is left unbound.
    for (kd::Button* b : controls->getComponentsInChildren<kd::Button>(true))
        EXPECT_FALSE(b->onClick.empty() && b->onDown.empty()) << b->gameObject().path();
}

// Checks both directions: each icon in controlIconNames() must be used by some image of the kit,
// and each sprite name the kit uses must have a texture with something drawn in it.
TEST_F(PlayControlsKit, EveryPictureTheKitNamesIsDrawn) {
    ASSERT_NE(controls, nullptr);
    // A set, so a sprite shared by several images is examined once.
    std::set<std::string> names;
    for (kd::Image* i : controls->getComponentsInChildren<kd::Image>(true))
        if (!i->sprite.empty()) names.insert(i->sprite);
    for (const std::string& own : kd::controlIconNames())
        EXPECT_TRUE(names.count(own)) << own << " unused";
    for (const std::string& n : names) {
        kd::TextureRef t = kd::SpriteLibrary::texture(n);
        ASSERT_TRUE(t) << n;
        int opaque = 0, soft = 0;
        // Pixels are four bytes with alpha last, so starting at 3 and stepping by 4 visits the
        // alpha values only.
        for (std::size_t p = 3; p < t->rgba.size(); p += 4) {
            if (t->rgba[p] == 255)
                ++opaque;
            else if (t->rgba[p] > 0)
                ++soft;
        }
        // At least about a thirtieth of the picture must be solid: a 128 x 128 sprite needs more
        // than 16384 / 30 = 546 opaque pixels.
        EXPECT_GT(opaque, t->width * t->height / 30) << n << " is nearly empty";
        // Partly transparent pixels come from smoothed outlines. A shape drawn without smoothing
        // would have next to none.
        EXPECT_GT(soft, 40) << n << " has hard edges";
    }
}

}  // namespace

// In every steering scheme, on a phone's and a tablet's screen, the controls a thumb reaches
// neither cover each other nor the steering wheel's square: with the wheel on the right the
// pedals, the switch and the lever change sides.
TEST(PlayControlsLayout, NoControlCoversAnotherOrTheWheelInAnyScheme) {
    kd::Log::setEcho(false);
    // This test does not use the fixture, so it brings its own store and puts the previous one
    // back at the end.
    std::unique_ptr<kd::SavedStore> previous = kd::installSavedStore(kd::makeMemoryStore());
    struct Size {
        // From a 4:3 tablet (1024 x 768) through 16:9 to long phone screens of about 2.17:1, where
        // the room between the controls differs most.
        int w, h;
    } sizes[] = {{1280, 720}, {2340, 1080}, {1560, 720}, {1024, 768}};
    // Four sizes, four steering schemes and two gearbox settings make 32 layouts, each in a new
    // engine so that nothing is carried over from the one before.
    for (const Size& size : sizes) {
        for (int control = 0; control <= 3; ++control) {
            for (int manual = 0; manual <= 1; ++manual) {
                SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " control "
                                                << control << " manual " << manual);
                // The screen size and the saved settings must be in place before the scene loads,
                // because the controls arrange themselves by them.
                kd::Input::setScreenSize(size.w, size.h);
                kd::savedStore().setInt("control", control);
                kd::savedStore().setInt("manuelGear", manual);
                // Marks the gear hint as dismissed, so its button is not counted among the
                // controls.
                kd::savedStore().setInt("gearHint", 1);
                auto engine = std::make_unique<kd::Engine>();
                engine->setAssetDir((fs::path(KESTRALA_SOURCE_DIR) / "assets").string());
                ASSERT_TRUE(engine->loadNow("TestTrack").ok());
                engine->frame(1.0 / 60);
                kd::GameObject* drive = engine->scene().findPath("Controls/Drive");
                ASSERT_NE(drive, nullptr);
                struct Placed {
                    std::string path;
                    kd::Rect r;
                };
                std::vector<Placed> placed;
                for (kd::Button* b : drive->getComponentsInChildren<kd::Button>(false)) {
                    kd::Rect r;
                    ASSERT_TRUE(kd::UiSystem::screenRect(b->gameObject(), r));
                    placed.push_back({b->gameObject().path(), r});
                }
                // The wheel's square, from GUI (top left) to screen pixels (bottom left).
                for (steer* s : drive->getComponentsInChildren<steer>(false)) {
                    const kd::Rect g = s->wheelPosition;
                    // The bottom edge is the screen height less the top offset and the height: on
                    // a 720 high screen, a square 200 high starting 500 from the top has its
                    // bottom at 720 - 500 - 200 = 20.
                    placed.push_back({"wheel", {g.x, size.h - g.y - g.height, g.width, g.height}});
                }
                // Guards against an empty or half-built list, with which the checks below would
                // pass without testing anything.
                ASSERT_GT(placed.size(), 10u);
                // Strict comparisons, so controls that only touch do not count as overlapping: one
                // ending at x = 100 and another starting there give 100 < 100, which is false.
                auto overlap = [](const kd::Rect& a, const kd::Rect& b) {
                    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                           b.y < a.y + a.height;
                };
                for (std::size_t i = 0; i < placed.size(); ++i) {
                    const kd::Rect& r = placed[i].r;
                    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= size.w &&
                                r.y + r.height <= size.h)
                        << placed[i].path << " leaves the screen";
                    // Starting at i + 1 checks each pair once and never a control against itself.
                    for (std::size_t j = i + 1; j < placed.size(); ++j)
                        EXPECT_FALSE(overlap(r, placed[j].r))
                            << placed[i].path << " covers " << placed[j].path;
                }
            }
        }
    }
    // The screen size is shared by the whole process, so it is set back to 1280 x 720 for the
    // tests that run after this one.
    kd::Input::setScreenSize(1280, 720);
    kd::installSavedStore(std::move(previous));
    kd::Log::setEcho(true);
}
