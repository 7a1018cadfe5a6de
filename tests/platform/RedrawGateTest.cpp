// A player's windowed run draws a frame only when the picture may have changed: an idle menu
// stops drawing, an input or any visible change draws again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Tween.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/window/RedrawGate.h"
#include "tests/platform/EngineFixture.h"

namespace {

// Drives real engine frames over a small scene and counts how often the redraw gate asks for a
// drawing. After each step, run() reads the scene's signature and ambient signature, adds the
// input flag and a running clock, and puts them to one gate that keeps its memory between calls.
// The tests therefore first run about a hundred frames to get past the first draw and the settle
// frames, then make one change and count what follows. The order of runs within a test matters, as
// both the gate and the clock carry on.
class RedrawGateTest : public kd::test::EngineFixture {
protected:
    void SetUp() override {
        // Each object is here for a change some test makes. Popup starts inactive so that showing
        // it is a visible change, and tests find objects by path, such as "Canvas/Badge", so
        // renaming or moving one breaks them.
        loadScene("idle", R"({"objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Balance", "components": [{"type": "RectTransform", "sizeDelta": [200, 40]},
                    {"type": "Text", "text": "17,500"}]},
                {"name": "Badge", "components": [{"type": "RectTransform"},
                    {"type": "Image", "color": "#ffffff", "sprite": "rounded"}]},
                {"name": "Popup", "active": false, "components": [{"type": "RectTransform"}]}]},
            {"name": "Car", "components": [{"type": "MeshRenderer"}]},
            {"name": "Eye", "components": [{"type": "Camera", "backgroundColor": "#2b3350"}]}]})");
    }

    /// Runs `frames` engine frames, asking the gate after each as the window loop does; returns
    /// how many were drawn.
    int run(int frames, bool inputOnFirst = false, double minInterval = 0,
            const std::function<void(int)>& each = {}) {
        int drawn = 0;
        for (int i = 0; i < frames; ++i) {
            // The change is made before the step, so the signatures taken after it belong to a
            // frame that already includes it.
            if (each) each(i);
            step();
            kd::FrameActivity a;
            a.input = inputOnFirst && i == 0;
            a.signature = kd::RedrawGate::signature(scene());
            a.ambient = kd::RedrawGate::ambientSignature(scene());
            // The counter belongs to the fixture and is not restarted by run(), so the gate sees
            // time move forward by 1/60 s per frame across several runs.
            a.now = static_cast<double>(++frame) / 60;
            a.minInterval = minInterval;
            drawn += gate.shouldDraw(a) ? 1 : 0;
        }
        return drawn;
    }

    kd::RedrawGate gate;
    int frame = 0;
};

TEST_F(RedrawGateTest, AnIdleSceneStopsDrawingAfterTheSettleFrames) {
    EXPECT_EQ(run(1), 1) << "the first frame always draws";
    // The 60 frames are far more than needed; the count shows that drawing stops by itself after
    // the settle frames.
    EXPECT_EQ(run(60), gate.settleFrames) << "nothing changes: only the settle frames";
    EXPECT_EQ(run(600), 0) << "ten idle seconds draw nothing";
}

TEST_F(RedrawGateTest, AnInputDrawsAgainThenSettles) {
    run(100);
    EXPECT_EQ(run(1, true), 1);
    EXPECT_EQ(run(60), gate.settleFrames);
}

TEST_F(RedrawGateTest, ALoadDrawsEvenWhenTheSignatureMatches) {
    run(100);
    kd::FrameActivity a;
    a.sceneChanged = true;
    // Same signature as the last frame run, so the picture itself gives no reason to draw and the
    // load flag has to.
    a.signature = kd::RedrawGate::signature(scene());
    EXPECT_TRUE(gate.shouldDraw(a));
    gate.invalidate();
    // Switched off so that the load flag cannot be what causes the second draw.
    a.sceneChanged = false;
    EXPECT_TRUE(gate.shouldDraw(a)) << "an exposed window draws again";
}

// The rows run in order on one scene and each leaves its change in place. Popup must be shown
// before it can be hidden, and Badge's colour, sprite and fill are changed before the row that
// disables it. A new row should alter something still visible at its place in the list.
TEST_F(RedrawGateTest, EveryKindOfVisibleChangeDraws) {
    struct Row {
        const char* what;
        std::function<void()> change;
    } rows[] = {
        {"a camera turn", [&] { at("Eye")->transform().setLocalEulerAngles({0, 5, 0}); }},
        {"a camera zoom", [&] { comp<kd::Camera>("Eye")->fieldOfView = 40; }},
        {"a text", [&] { comp<kd::Text>("Canvas/Balance")->text = "19,000"; }},
        {"a colour", [&] { comp<kd::Image>("Canvas/Badge")->color = kd::Color{1, 0, 0, 1}; }},
        {"a picture", [&] { comp<kd::Image>("Canvas/Badge")->sprite = "coin"; }},
        {"a fill", [&] { comp<kd::Image>("Canvas/Badge")->setFillAmount(0.5f); }},
        {"a shown object", [&] { at("Canvas/Popup")->setActive(true); }},
        {"a hidden object", [&] { at("Canvas/Popup")->setActive(false); }},
        {"a disabled picture", [&] { comp<kd::Image>("Canvas/Badge")->setEnabled(false); }},
        {"a move", [&] { at("Car")->transform().setLocalPosition({0, 0, 1}); }},
        {"a turn", [&] { at("Car")->transform().setLocalEulerAngles({0, 30, 0}); }},
        {"a scale", [&] { at("Car")->transform().setLocalScale({2, 2, 2}); }},
        {"a repaint", [&] {
             auto m = std::make_shared<kd::Material>("paint");
             comp<kd::MeshRenderer>("Car")->setSharedMaterial(m);
         }},
        {"a new object", [&] { scene().createObject("Spark"); }},
    };
    for (const Row& r : rows) {
        run(100);
        // Proves the scene is idle first, so the draw counted next can only come from this row's
        // change.
        ASSERT_EQ(run(10), 0) << "idle before " << r.what;
        r.change();
        EXPECT_EQ(run(1), 1) << r.what << " draws";
        // Ten frames can yield at most ten draws, so this holds only while settleFrames is ten or
        // less.
        EXPECT_EQ(run(10), gate.settleFrames) << "then it settles after " << r.what;
    }
}

TEST_F(RedrawGateTest, AMaterialRecolouredInPlaceDraws) {
    auto m = std::make_shared<kd::Material>("paint");
    comp<kd::MeshRenderer>("Car")->setSharedMaterial(m);
    run(100);
    // The renderer still points to the same material object, so the signature has to take in the
    // material's colour and not just which material is set.
    m->setColor("_Color", kd::Color{0.9f, 0.1f, 0.1f, 1});
    EXPECT_EQ(run(1), 1) << "a shared material repainted (the garage paint) draws";
}

TEST_F(RedrawGateTest, ABackgroundDriftDrawsAtTheAmbientRateAndOnlyForWholeBytes) {
    run(100);
    kd::Camera* cam = comp<kd::Camera>("Eye");
    const kd::Color from = cam->backgroundColor;
    // A drift below half a byte is not on the screen: nothing to draw.
    cam->backgroundColor.r = from.r + 0.4f / 255;
    // The red of #2b3350 is 43 of 255; at 43.4 it still shows as 43.
    EXPECT_EQ(run(30), 0);
    // Two seconds of a slow fade that changes the colour every frame.
    int drawn = 0;
    // A quarter of a byte per frame gives a new whole byte about every fourth frame: over 120
    // frames the blue climbs from 80 to nearly 110. That is far more changes than the ambient rate
    // lets through.
    for (int f = 0; f < 120; ++f) {
        cam->backgroundColor.b = from.b + static_cast<float>(f) * 0.25f / 255;
        drawn += run(1);
    }
    EXPECT_GE(drawn, 4) << "the fade shows";
    // Together with the lower bound of 4 this needs ambientSeconds to be no more than two thirds
    // of a second: 2 / (2/3) + 1 = 4.
    EXPECT_LE(drawn, static_cast<int>(2 / gate.ambientSeconds) + 1) << "at most one frame per ambient step";
    // Anything else during the fade draws at once.
    cam->backgroundColor.b += 10.0f / 255;
    // The count is left unchecked, since whether this jump is drawn now may depend on how far the
    // current ambient step has got.
    run(1);
    comp<kd::Text>("Canvas/Balance")->text = "18,000";
    EXPECT_EQ(run(1), 1);
}

TEST_F(RedrawGateTest, AtRestTheScenesOwnMovementDrawsAtTheIntervalButInputAtOnce) {
    run(100);
    // `frame` is read afresh at each call, so the angle grows by 1.1 degrees per frame: 0.1 from f
    // and 1 from the counter. When f starts again at 0 in the next run the angle still differs
    // from the last one, so no frame of a turn looks unchanged.
    auto turn = [&](int f) { at("Car")->transform().setLocalEulerAngles({0, static_cast<float>(f + 1) * 0.1f + static_cast<float>(frame), 0}); };
    EXPECT_EQ(run(60, false, 0, turn), 60) << "not resting: every frame of a turn";
    // 120 frames are two seconds, and 0.25 s is 15 frames, which gives 8 draws. The bounds 7 and 9
    // allow for where in an interval the run begins.
    const int drawn = run(120, false, 0.25, turn);
    EXPECT_GE(drawn, 7);
    EXPECT_LE(drawn, 9) << "two seconds at rest: about four a second";
    EXPECT_EQ(run(1, true, 0.25, turn), 1) << "a touch draws at once";
    // The last change is drawn once due, though nothing moves after it.
    at("Car")->transform().setLocalPosition({3, 0, 0});
    // Half a second covers two intervals, so the waiting change must fall due within it. A count
    // of exactly one also leaves no room for settle frames or a second draw of the same picture.
    EXPECT_EQ(run(30, false, 0.25), 1);
}

TEST_F(RedrawGateTest, ATweenDrawsEveryFrameItMovesAndStopsWhenDone) {
    run(100);
    kd::Tween::moveTo(at("Car"), kd::TweenArgs().x(5).time(0.5f));
    // 0.5 s at 1/60 s a frame is exactly 30 frames.
    EXPECT_EQ(run(30), 30) << "half a second of movement, every frame drawn";
    // Lets the settle frames after the tween's end pass before the idle count.
    run(30);
    EXPECT_EQ(run(60), 0) << "the tween is over";
}

}  // namespace
