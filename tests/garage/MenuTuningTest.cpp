// Garage tuning: the panels and the turntable, the plate and windscreen texts, the suspension
// sliders with their corrections, camber, and the sliders restored at the next start.

#include <gtest/gtest.h>

#include "garage/EngineMenu.h"
#include "garage/HornMenu.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Tween.h"
#include "tests/garage/MenuFixture.h"

namespace {

using namespace menutest;

// Each test begins with a menu that has already started, so sliders and wheels hold what the start
// gave them. wheel(i) asks menu() again at each call and so follows a second startMenu(); 0 and 1
// are the front pair, 2 and 3 the rear pair.
class MenuTuningTest : public MenuFixture {
protected:
    void SetUp() override { startMenu(); }
    kd::WheelCollider& wheel(int i) { return *menu().wheelCol.at(static_cast<std::size_t>(i)); }
};

TEST_F(MenuTuningTest, PanelsSlideInAndTurnTheTurntable) {
    struct Row {
        const char* open;
        const char* back;
        const char* panel;
        // Signed turn about y in degrees. Horn's 0 covers a panel that opens without turning the
        // car.
        float angle;
    } rows[] = {{"Renk", "Renk_back", "Renk_btn", 15},        {"TamponOn", "TamponOn_back", "TamponOn_btn", -80},
                {"DetailOn", "Detail_onback", "Detailon_btn", -90}, {"Plaka", "Plaka_back", "Plaka_btn", 100},
                {"Camber", "Camber_back", "Camber_btn", -30},   {"Horn", "Horn_back", "Horn_btn", 0},
                {"Sis", "Sis_back", "Sis_btn", -60}};
    kd::GameObject* garage = menu().garage.get();
    kd::GameObject* turntable = menu().platform.get();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.open);
        // Puts every row at the same beginning, with the garage list on show, even if a check in
        // the row before failed.
        garage->setActive(true);
        kd::GameObject* panel = at(std::string("Canvas/") + r.panel);
        call(r.open);
        EXPECT_TRUE(panel->activeSelf());
        // The garage list stays active while it slides out and is switched off only when the slide
        // ends. At 60 frames a second 62 frames are just over one second; with the 121 below they
        // make 183 frames, 3.05 s, which is past the end of the turn.
        step(62);
        EXPECT_FALSE(garage->activeSelf());
        step(121);  // the turn takes 3 seconds
        kd::Vec3 e = turntable->transform().rotation().eulerAngles();
        // Euler angles read back as 0 to 360, so a negative target is moved up a full turn: -80 is
        // expected as 280.
        float want = r.angle < 0 ? r.angle + 360 : r.angle;
        EXPECT_NEAR(e.y, want, 0.01f);
        EXPECT_NEAR(e.x, 0, 0.01f);
        // The way back mirrors the opening: the garage list is active at once, while the panel
        // stays active until its slide is over.
        call(r.back);
        EXPECT_TRUE(garage->activeSelf());
        step(62);
        EXPECT_FALSE(panel->activeSelf());
        step(121);
        float y = turntable->transform().rotation().eulerAngles().y;
        // A rest angle a hair below zero reads back as nearly 360. Folding the upper half down
        // turns 359.995 into -0.005, which is within the tolerance of 0.
        EXPECT_NEAR(y > 180 ? y - 360 : y, 0, 0.01f);
    }
}

TEST_F(MenuTuningTest, TheTurntableTakesThreeSecondsWithTheDefaultEase) {
    menu().RotatePlatform(80);
    step(90);  // 1.5 s: the default ease-out curve is nearly there, not there
    float y = menu().platform->transform().eulerAngles().y;
    // Halfway through the time a linear turn would stand at 40, so the bound of 70 tells the
    // ease-out curve from a linear one, and the bound of 80 shows that the turn has not ended
    // early.
    EXPECT_GT(y, 70);
    EXPECT_LT(y, 80);
    // 90 + 91 = 181 frames, one more than the 180 of three seconds, so the last frame of the turn
    // is surely included.
    step(91);
    EXPECT_NEAR(menu().platform->transform().eulerAngles().y, 80, 0.01f);
}

TEST_F(MenuTuningTest, TextFieldsStoreAndShowTheirTexts) {
    struct Row {
        const char* handler;
        // Pointers to members let one loop drive three pairs of field and text on the current
        // menu. The handler name only labels a failure.
        kd::Ref<kd::TextField> Menu::*field;
        kd::Ref<kd::TextMesh> Menu::*text;
        const char* key;
    } rows[] = {{"PlakaField", &Menu::plakaField, &Menu::plakaText, "plaka"},
                {"CamonField", &Menu::camonField, &Menu::camonText, "camon"},
                {"CamarkaField", &Menu::camarkaField, &Menu::camarkaText, "camarka"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.handler);
        (menu().*r.field)->setText("34 KD 2026");
        (menu().*r.field)->endEdit();
        // The default "?" differs from both texts used here, so a key that was never written
        // cannot pass for a stored one.
        EXPECT_EQ(store().getText(r.key, "?"), "34 KD 2026");
        EXPECT_EQ((menu().*r.text)->text, "34 KD 2026");
        (menu().*r.field)->setText("");
        (menu().*r.field)->endEdit();
        // Reading the text alone could not tell a stored empty text from a missing key under an
        // empty default, so the key itself is checked as well.
        EXPECT_TRUE(store().hasKey(r.key));
        EXPECT_EQ((menu().*r.text)->text, "") << "an emptied field stores the empty text";
    }
}

TEST_F(MenuTuningTest, SuspensionSlidersCorrectEachOther) {
    struct Row {
        float front0, rear0;   // where the sliders stand
        // The moved slider keeps the value the player gave it; when the pair is too far apart, it
        // is the other slider that gives way.
        bool moveFront;        // which one the player moves
        float to;
        float front, rear;     // both sliders afterwards
    } rows[] = {
        {0.15f, 0.2f, true, 0.06f, 0.06f, 0.18f},   // front low, rear high: rear to 0.18
        {0.1f, 0.15f, false, 0.05f, 0.07f, 0.05f},  // rear low: front to 0.07
        {0.2f, 0.15f, true, 0.25f, 0.25f, 0.18f},   // front high, rear low: rear to 0.18
        {0.1f, 0.15f, false, 0.24f, 0.13f, 0.24f},  // rear high, front low: front to 0.13
        {0.15f, 0.15f, true, 0.2f, 0.2f, 0.15f},    // in range: no correction
        {0.15f, 0.15f, false, 0.1f, 0.15f, 0.1f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.front0) + " " + std::to_string(r.rear0) + " -> " + std::to_string(r.to));
        // Both sliders are placed without running their handlers. A notifying setValue here could
        // already correct the other slider and write to the store before the move under test.
        menu().slid_left->setValueWithoutNotify(r.front0);
        menu().slid_right->setValueWithoutNotify(r.rear0);
        (r.moveFront ? menu().slid_left : menu().slid_right)->setValue(r.to);
        EXPECT_NEAR(menu().slid_left->value(), r.front, 1e-6f);
        EXPECT_NEAR(menu().slid_right->value(), r.rear, 1e-6f);
        // The moved side must be stored exactly as moved. The default of -1 is no possible travel,
        // so a missing write fails the check.
        EXPECT_NEAR(store().getFloat(r.moveFront ? "sus_on" : "sus_arka", -1), r.to, 1e-6f);
        // The front's key and wheels are compared only if the front was moved or corrected. A
        // slider that was merely placed silently never reached its wheels or its key, which may
        // still hold an earlier row's value. The exact float comparison works because an
        // uncorrected row repeats the same literal.
        if (r.front != r.front0 || r.moveFront) {
            EXPECT_NEAR(store().getFloat("sus_on", -1), r.front, 1e-6f);
            EXPECT_NEAR(wheel(0).suspensionDistance, r.front, 1e-6f);
            EXPECT_NEAR(wheel(1).suspensionDistance, r.front, 1e-6f);
        }
        // The same rule for the rear. In the fifth row the rear is placed at 0.15 and not
        // corrected, while its wheels can still hang at the 0.24 of the fourth row, so checking
        // them there would be wrong.
        if (r.rear != r.rear0 || !r.moveFront) {
            EXPECT_NEAR(store().getFloat("sus_arka", -1), r.rear, 1e-6f);
            EXPECT_NEAR(wheel(2).suspensionDistance, r.rear, 1e-6f);
            EXPECT_NEAR(wheel(3).suspensionDistance, r.rear, 1e-6f);
        }
    }
}

TEST_F(MenuTuningTest, CamberRollsTheWheelsOppositeWaysAndIsRestoredAtTheNextStart) {
    menu().slid_camberFront->setValue(4);
    // The first wheel of a pair takes the negated slider value and the second the value itself: 4
    // gives -4, read back as 356, and 4.
    EXPECT_NEAR(wheel(0).transform().localEulerAngles().z, 356, 1e-3f);
    EXPECT_NEAR(wheel(1).transform().localEulerAngles().z, 4, 1e-3f);
    EXPECT_NEAR(wheel(0).camber(), -wheel(1).camber(), 1e-3f);
    EXPECT_FLOAT_EQ(store().getFloat("camber_on", 0), 4);
    EXPECT_NEAR(wheel(2).transform().localEulerAngles().z, 0, 1e-3f) << "the rear is untouched";
    menu().slid_camberRear->setValue(-2.5f);
    // With a negative slider value the signs swap sides: -(-2.5) is 2.5 on wheel 2, and wheel 3
    // gets -2.5, read back as 357.5.
    EXPECT_NEAR(wheel(2).transform().localEulerAngles().z, 2.5f, 1e-3f);
    EXPECT_NEAR(wheel(3).transform().localEulerAngles().z, 357.5f, 1e-3f);
    EXPECT_FLOAT_EQ(store().getFloat("camber_arka", 0), -2.5f);

    // Only the front travel is stored. 0.2 over a rear of 0.15 is in range, so no correction
    // writes the rear key, and the rear must come back from its default of 0.15 after the restart.
    menu().slid_left->setValue(0.2f);
    startMenu();  // the next visit to the menu
    // These values can only come from the saved store, so the second startMenu() has to keep the
    // store of the first.
    EXPECT_FLOAT_EQ(menu().slid_camberFront->value(), 4);
    EXPECT_FLOAT_EQ(menu().slid_camberRear->value(), -2.5f);
    EXPECT_FLOAT_EQ(menu().slid_left->value(), 0.2f);
    EXPECT_FLOAT_EQ(menu().slid_right->value(), 0.15f);
    // The garage car stands as its sliders show, not as the scene authored its wheels.
    EXPECT_NEAR(wheel(0).transform().localEulerAngles().z, 356, 1e-3f);
    EXPECT_NEAR(wheel(1).transform().localEulerAngles().z, 4, 1e-3f);
    EXPECT_NEAR(wheel(2).transform().localEulerAngles().z, 2.5f, 1e-3f);
    EXPECT_NEAR(wheel(3).transform().localEulerAngles().z, 357.5f, 1e-3f);
    EXPECT_FLOAT_EQ(wheel(0).suspensionDistance, 0.2f);
    EXPECT_FLOAT_EQ(wheel(1).suspensionDistance, 0.2f);
    EXPECT_FLOAT_EQ(wheel(2).suspensionDistance, 0.15f);
    EXPECT_FLOAT_EQ(wheel(3).suspensionDistance, 0.15f);
}

TEST_F(MenuTuningTest, TheStartPutsTheWheelsWhereTheRestoredSlidersStandWithoutCorrecting) {
    struct Row {
        float front, rear;  // stored travel; -1: never stored (0.15)
        float camberFront, camberRear;
    } rows[] = {
        {-1, -1, 0, 0},          // a fresh save: the defaults
        {0.1f, 0.24f, 3, -6},    // reachable by moving the rear first: the rear handler would pull the front to 0.13
        {0.28f, 0.06f, -10, 10}, // and the other way round
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.front) + " " + std::to_string(r.rear));
        // A new store for each row: keys left by the row before would break the checks that an
        // unstored travel stays absent.
        kd::installSavedStore(kd::makeMemoryStore());
        if (r.front >= 0) store().setFloat("sus_on", r.front);
        if (r.rear >= 0) store().setFloat("sus_arka", r.rear);
        // The camber keys are written in every row, even for 0; only the travel keys are left out
        // to test the defaults.
        store().setFloat("camber_on", r.camberFront);
        store().setFloat("camber_arka", r.camberRear);
        startMenu();
        // The fixture's wheels hang at 0.3, which no row stores: only the start can move them.
        const float front = r.front >= 0 ? r.front : 0.15f, rear = r.rear >= 0 ? r.rear : 0.15f;
        EXPECT_FLOAT_EQ(menu().slid_left->value(), front);
        EXPECT_FLOAT_EQ(menu().slid_right->value(), rear);
        for (int w : {0, 1}) EXPECT_FLOAT_EQ(wheel(w).suspensionDistance, front) << w;
        for (int w : {2, 3}) EXPECT_FLOAT_EQ(wheel(w).suspensionDistance, rear) << w;
        // camber() gives a signed angle, so no folding by 360 is needed. A stored front camber of
        // -10 is expected as 10 on wheel 0 and -10 on wheel 1.
        EXPECT_NEAR(wheel(0).camber(), -r.camberFront, 1e-3f);
        EXPECT_NEAR(wheel(1).camber(), r.camberFront, 1e-3f);
        EXPECT_NEAR(wheel(2).camber(), -r.camberRear, 1e-3f);
        EXPECT_NEAR(wheel(3).camber(), r.camberRear, 1e-3f);
        // Restoring writes nothing back: what was stored stays, what was not stays absent.
        EXPECT_EQ(store().hasKey("sus_on"), r.front >= 0);
        EXPECT_EQ(store().hasKey("sus_arka"), r.rear >= 0);
        // The default passed here equals the one used for front and rear above, so the same check
        // holds for stored and absent keys. A correction written back, such as 0.13 over the
        // stored 0.1, would fail it.
        EXPECT_FLOAT_EQ(store().getFloat("sus_on", 0.15f), front);
        EXPECT_FLOAT_EQ(store().getFloat("sus_arka", 0.15f), rear);
    }
}

TEST_F(MenuTuningTest, SoundPreviewsPlayTheItemsClipOnce) {
    // The horn menu, the engine menu and the audio source sit on the menu's own object, so both
    // kinds of preview queue on one source.
    auto* horn = menu().gameObject().getComponent<HornMenu>();
    auto* src = menu().gameObject().getComponent<kd::AudioSource>();
    ASSERT_NE(horn, nullptr);
    horn->PlayHorns(3);
    horn->PlayHorns(14);
    // No frame passes between the two calls, so both one-shots must still be waiting, in the order
    // of the calls: a second preview does not replace the first.
    ASSERT_EQ(src->pendingOneShots().size(), 2u);
    EXPECT_EQ(src->pendingOneShots()[0].clip, "horn_3");
    EXPECT_EQ(src->pendingOneShots()[1].clip, "horn_14");
    auto* eng = menu().gameObject().getComponent<EngineMenu>();
    eng->PlayEngines(18);
    EXPECT_EQ(src->pendingOneShots().back().clip, "engine_18");
    // The engine preview also leaves its clip set on the source, besides queueing it once.
    EXPECT_EQ(src->clip, "engine_18");
    horn->hornSource.reset();
    horn->PlayHorns(1);  // no source: nothing
    // Two horns and one engine make 3; the call without a source must neither crash nor add a
    // fourth.
    EXPECT_EQ(src->pendingOneShots().size(), 3u);
}

}  // namespace
