// The interface as drawn in a hidden window and read back: widget colours where their rectangles
// are, the pressed and locked looks, text, sliders and toggles from their state, pictures the
// right way up, the immediate-mode wheel turning the right way, and few draw calls.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Image.h"
#include "platform/input/Input.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/GlTextures.h"
#include "platform/window/GlWindow.h"
#include "platform/window/UiRenderer.h"
#include "tests/platform/EngineFixture.h"

namespace kd::test {
namespace {

constexpr int kW = 320, kH = 240;

struct Rgb {
    int r, g, b;
};

class UiDraw : public EngineFixture {
protected:
    void SetUp() override {
        WindowSettings s;
        s.width = kW;
        s.height = kH;
        s.hidden = true;
        s.vsync = false;
        std::string error;
        window_ = GlWindow::open(s, error);
        if (!window_) GTEST_SKIP() << "no window: " << error;
        Input::setScreenSize(kW, kH);
    }
    void TearDown() override {
        if (!window_) return;
        UiRenderer::shutdown();
        GlTextures::clear();
        window_.reset();
        Input::setScreenSize(1280, 720);
    }

    /// A scene with one canvas of the window's size holding `children` (JSON objects).
    void loadUi(const std::string& children) {
        loadScene("ui", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas",
            "referenceWidth": 320, "referenceHeight": 240}], "children": [)" + children + "]}]}");
        UiSystem::invalidate();
    }

    /// Clears to the backdrop, draws the interface and reads the picture (first row at the top).
    void draw() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kW, kH);
        glClearColor(kBack.r / 255.0f, kBack.g / 255.0f, kBack.b / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        UiRenderer::render(kW, kH);
        for (const std::string& l : Log::lines()) ADD_FAILURE() << l;
        Log::clear();
        std::vector<std::uint8_t> px(static_cast<std::size_t>(kW) * kH * 4);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        pixels_.assign(px.size(), 0);
        for (int y = 0; y < kH; ++y)
            std::copy_n(&px[static_cast<std::size_t>(kH - 1 - y) * kW * 4], kW * 4,
                        &pixels_[static_cast<std::size_t>(y) * kW * 4]);
    }
    /// The pixel at (x, y) from the top left.
    Rgb at(int x, int y) const {
        const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * kW + x) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool near(Rgb a, Rgb b, int tol = 12) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }
    static std::string str(Rgb c) {
        return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
    }

    static constexpr Rgb kBack{20, 30, 60};
    std::unique_ptr<GlWindow> window_;
    std::vector<std::uint8_t> pixels_;
};

/// An object pinned at the canvas's bottom left, its corner at (x, y) canvas units.
std::string object(const std::string& name, float x, float y, float w, float h,
                   const std::string& components, const std::string& children = "") {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " +
           std::to_string(y) +
           R"(, 0], "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [)" +
           std::to_string(w) + ", " + std::to_string(h) + "]}, " + components + "]" +
           (children.empty() ? "" : R"(, "children": [)" + children + "]") + "}";
}

TEST_F(UiDraw, ButtonShowsItsColourAndItsPressedAndLockedLooks) {
    // A red button at x 60..260, y (from the top) 80..160.
    loadUi(object("Go", 60, 80, 200, 80,
                  R"({"type": "Image", "color": "#e02828", "sprite": "rounded"}, {"type": "Button"})"));
    step(1);
    draw();
    const Rgb red{224, 40, 40};
    EXPECT_TRUE(near(at(160, 120), red)) << str(at(160, 120));
    EXPECT_TRUE(near(at(64, 120), red)) << "just inside the left edge: " << str(at(64, 120));
    EXPECT_TRUE(near(at(40, 120), kBack)) << "outside: " << str(at(40, 120));
    EXPECT_TRUE(near(at(61, 81), kBack, 30)) << "the corner is rounded: " << str(at(61, 81));

    // Pressed: darker, and a little smaller (the left edge moves in).
    Input::touchDown(1, {160, 120});
    step(1);
    ASSERT_TRUE(comp<Button>("Canvas/Go")->pressed());
    draw();
    Rgb pressed = at(160, 120);
    EXPECT_LT(pressed.r, red.r - 25) << str(pressed);
    EXPECT_FALSE(near(at(63, 120), red)) << str(at(63, 120));
    Input::touchUp(1, {160, 120});
    step(2);

    // Locked: grey.
    comp<Button>("Canvas/Go")->interactable = false;
    draw();
    Rgb grey = at(160, 120);
    EXPECT_LT(std::abs(grey.r - grey.g), 10) << str(grey);
    EXPECT_LT(std::abs(grey.g - grey.b), 10) << str(grey);
}

TEST_F(UiDraw, TextDrawsDarkLettersInsideItsRect) {
    loadUi(object("Plate", 20, 60, 280, 120, R"({"type": "Image", "color": "#ffffff"})",
                  object("Label", 40, 30, 200, 60,
                         R"({"type": "Text", "text": "Yarış", "fontSize": 40, "bold": true, "color": "#000000"})")));
    step(1);
    draw();
    // Label: x 60..260, y (from the top) 90..150 — the plate spans 20..300 x 60..180.
    int inside = 0, outside = 0;
    for (int y = 60; y < 180; ++y)
        for (int x = 20; x < 300; ++x) {
            Rgb c = at(x, y);
            if (c.r > 100) continue;
            if (x >= 58 && x < 262 && y >= 88 && y < 152) ++inside;
            else ++outside;
        }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
    // Centred: dark pixels on both halves of the label.
    int left = 0, right = 0;
    for (int y = 90; y < 150; ++y)
        for (int x = 60; x < 260; ++x)
            if (at(x, y).r < 100) (x < 160 ? left : right)++;
    EXPECT_GT(left, 50);
    EXPECT_GT(right, 50);
}

TEST_F(UiDraw, SliderAndToggleDrawTheirState) {
    loadUi(object("Bar", 40, 40, 240, 30,
                  R"({"type": "Image", "color": "#2e3a60", "sprite": "rounded"}, {"type": "Slider"})") +
           "," + object("Box", 140, 140, 60, 60, R"({"type": "Image", "color": "#ffffff", "sprite": "rounded"}, {"type": "Toggle"})"));
    step(1);
    auto* slider = comp<Slider>("Canvas/Bar");
    auto* toggle = comp<Toggle>("Canvas/Box");
    ASSERT_TRUE(slider && toggle);
    // The bar spans y (from the top) 170..200; the white knob sits where the value is.
    auto knobAt = [&](int x) {
        Rgb c = at(x, 185);
        return c.r > 200 && c.g > 200 && c.b > 200;
    };
    slider->setValue(0);
    toggle->setIsOn(false);
    draw();
    EXPECT_TRUE(knobAt(55));
    EXPECT_FALSE(knobAt(265));
    Rgb off = at(170, 70);
    slider->setValue(1);
    toggle->setIsOn(true);
    draw();
    EXPECT_FALSE(knobAt(55));
    EXPECT_TRUE(knobAt(265));
    // The filled part of the track shows the value in the accent colour.
    Rgb fill = at(160, 185);
    EXPECT_GT(fill.r, 200);
    EXPECT_LT(fill.b, 120);
    // On: a green plate with the check inside the toggle's box (x 140..200, y 40..100).
    int green = 0;
    for (int y = 40; y < 100; ++y)
        for (int x = 140; x < 200; ++x)
            if (at(x, y).g > 150 && at(x, y).r < 120) ++green;
    EXPECT_GT(green, 400);
    EXPECT_FALSE(near(at(170, 70), off));
}

TEST_F(UiDraw, TextFieldShowsPlaceholderThenItsTextAndACaretWhileFocused) {
    loadUi(object("Field", 20, 80, 280, 80,
                  R"({"type": "Image", "color": "#ffffff", "sprite": "rounded"}, {"type": "TextField"})",
                  R"({"name": "Text", "components": [{"type": "Text", "text": "", "fontSize": 40, "alignment": 0, "color": "#000000", "raycastTarget": false}]},
                     {"name": "Placeholder", "components": [{"type": "Text", "text": "PLATE", "fontSize": 40, "alignment": 0, "color": "#ff0000", "raycastTarget": false}]})"));
    step(1);
    auto* field = comp<TextField>("Canvas/Field");
    ASSERT_TRUE(field);
    // The field spans x 20..300 and y (from the top) 80..160; its rounded corners are left out.
    auto count = [&](auto pred) {
        int n = 0;
        for (int y = 86; y < 154; ++y)
            for (int x = 26; x < 294; ++x)
                if (pred(at(x, y))) ++n;
        return n;
    };
    auto isRed = [](Rgb c) { return c.r > 200 && c.g < 100; };
    auto isDark = [](Rgb c) { return c.r < 80 && c.g < 80; };
    draw();
    EXPECT_GT(count(isRed), 100) << "placeholder while empty";
    EXPECT_EQ(count(isDark), 0);

    field->setText("AB");
    draw();
    EXPECT_EQ(count(isRed), 0) << "no placeholder once there is text";
    int text = count(isDark);
    EXPECT_GT(text, 100);
    // Left aligned: nothing dark in the right half.
    int rightHalf = 0;
    for (int y = 86; y < 154; ++y)
        for (int x = 170; x < 294; ++x) rightHalf += isDark(at(x, y));
    EXPECT_EQ(rightHalf, 0);

    // Focused, at the start of a blink: a caret right of the text adds dark pixels.
    field->focus();
    draw();
    EXPECT_GT(count(isDark), text + 40);
    field->endEdit();
}

TEST_F(UiDraw, PartlyFilledImagesShowTheRightPart) {
    // A white square, x 110..210 and y (from the top) 70..170, filled by half or a quarter.
    struct Case {
        int method, origin;
        bool clockwise;
        float amount;
        bool topLeft, topRight, bottomLeft, bottomRight;  // which quarters show
    } cases[] = {
        {0, 0, true, 0.5f, true, false, true, false},    // horizontal from the left
        {0, 1, true, 0.5f, false, true, false, true},    // from the right
        {1, 0, true, 0.5f, false, false, true, true},    // vertical from the bottom
        {1, 1, true, 0.5f, true, true, false, false},    // from the top
        {2, 0, true, 0.25f, false, true, false, false},  // radial from the top, clockwise
        {2, 0, false, 0.25f, true, false, false, false}, // counter-clockwise
        {2, 2, true, 0.5f, true, false, true, false},    // from the bottom, half a turn
        {0, 0, true, 0.0f, false, false, false, false},  // empty
    };
    loadUi(object("Fill", 110, 70, 100, 100, R"({"type": "Image", "color": "#ffffff"})"));
    step(1);
    auto* img = comp<Image>("Canvas/Fill");
    ASSERT_TRUE(img);
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->setFillAmount(c.amount);
        draw();
        auto shows = [&](int x, int y) { return at(x, y).r > 200; };
        std::string what = "method " + std::to_string(c.method) + " origin " +
                           std::to_string(c.origin) + " amount " + std::to_string(c.amount);
        EXPECT_EQ(shows(135, 95), c.topLeft) << what;
        EXPECT_EQ(shows(185, 95), c.topRight) << what;
        EXPECT_EQ(shows(135, 145), c.bottomLeft) << what;
        EXPECT_EQ(shows(185, 145), c.bottomRight) << what;
    }
}

/// 2 x 2 pixels: red top left, green top right, blue bottom left, white bottom right.
TextureRef quadrants() {
    auto t = Texture::solid(2, 2, 0, 0, 0);
    const std::uint8_t c[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int i = 0; i < 4; ++i) std::copy_n(c[i], 4, &t->rgba[static_cast<std::size_t>(i) * 4]);
    t->touch();
    return t;
}

TEST_F(UiDraw, RawImageShowsItsTextureTheRightWayUpAndItsUvRect) {
    loadUi(object("Pic", 40, 40, 100, 100, R"({"type": "RawImage"})") + "," +
           object("Part", 180, 40, 100, 100, R"({"type": "RawImage"})"));
    step(1);
    auto* whole = comp<RawImage>("Canvas/Pic");
    auto* part = comp<RawImage>("Canvas/Part");
    whole->texture = quadrants();
    part->texture = whole->texture;
    part->uvRect = {0.5f, 0.5f, 0.5f, 0.5f};  // origin bottom left: the top right quarter
    draw();
    // Pic covers x 40..140, y (from the top) 100..200.
    struct Probe {
        int x, y;
        Rgb want;
    } probes[] = {{65, 125, {255, 0, 0}}, {115, 125, {0, 255, 0}},
                  {65, 175, {0, 0, 255}}, {115, 175, {255, 255, 255}},
                  {230, 150, {0, 255, 0}}};
    for (const Probe& p : probes)
        EXPECT_TRUE(near(at(p.x, p.y), p.want, 20)) << p.x << "," << p.y << ": " << str(at(p.x, p.y));
    // Without a texture, a plain rectangle in its colour.
    whole->texture = nullptr;
    whole->color = Color::fromBytes(250, 200, 0);
    draw();
    EXPECT_TRUE(near(at(90, 150), {250, 200, 0}));
}

/// A wheel picture: transparent, a red dot at the top centre.
TextureRef wheelMarker() {
    auto t = Texture::solid(64, 64, 255, 255, 255, 0);
    for (int y = 2; y < 12; ++y)
        for (int x = 27; x < 37; ++x) {
            std::uint8_t* p = &t->rgba[(static_cast<std::size_t>(y) * 64 + x) * 4];
            p[0] = 255, p[1] = p[2] = 0, p[3] = 255;
        }
    t->touch();
    return t;
}

TEST_F(UiDraw, WheelTurnedAboutItsPivotEndsUpTurnedTheRightWay) {
    loadUi("");
    TextureRef wheel = wheelMarker();
    const Vec2 centre{160, 120};
    struct Case {
        float degrees;
        float dx, dy;  // expected direction of the dot from the centre
    } cases[] = {{0, 0, -1}, {-30, -0.5f, -0.866f}, {30, 0.5f, -0.866f}, {90, 1, 0}, {180, 0, 1}};
    for (const Case& c : cases) {
        Gui::beginFrame();
        Gui::rotateAroundPivot(c.degrees, centre);
        Gui::drawTexture({centre.x - 80, centre.y - 80, 160, 160}, wheel);
        draw();
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                Rgb p = at(x, y);
                if (p.r > 180 && p.g < 90) sx += x, sy += y, ++n;
            }
        ASSERT_GT(n, 50) << c.degrees;
        float mx = static_cast<float>(sx / n) - centre.x, my = static_cast<float>(sy / n) - centre.y;
        float len = std::sqrt(mx * mx + my * my);
        EXPECT_NEAR(mx / len, c.dx, 0.08f) << c.degrees << " degrees";
        EXPECT_NEAR(my / len, c.dy, 0.08f) << c.degrees << " degrees";
    }
    Gui::beginFrame();
}

TEST_F(UiDraw, ASpriteShowsInTheFrameThatFirstAsksForIt) {
    // Sprites are drawn into the atlas when first asked for, which happens while the frame is
    // being laid out; "trophy" is used by no other test here, so this frame is its first.
    loadUi(object("Cup", 110, 70, 100, 100, R"({"type": "Image", "color": "#ffffff", "sprite": "trophy"})"));
    step(1);
    draw();
    // The image spans x 110..210 and y (from the top) 70..170; the gold cup fills its top half.
    int gold = 0;
    for (int y = 70; y < 170; ++y)
        for (int x = 110; x < 210; ++x) {
            Rgb c = at(x, y);
            if (c.r > 200 && c.g > 150 && c.b < 110) ++gold;
        }
    EXPECT_GT(gold, 800) << "centre of the cup: " << str(at(160, 95));
}

// Big plain panels and pictures are drawn as an inside without the edge test and strips round
// it with the test: every pixel of the part of a panel its corners do not round is blended once
// (within a step of rounding),
// no seam where the parts meet (a gap shows the backdrop, a pixel drawn twice through a
// see-through panel comes out darker), and rounded corners stay rounded.
TEST_F(UiDraw, PanelsAreOneColourToTheirEdgesAndKeepTheirRoundCorners) {
    auto half = Texture::solid(4, 4, 0, 200, 100, 128);
    struct Case {
        const char* what;
        std::string components;
        float radius;   // pixels the corners round
        Rgb want;       // the colour over the backdrop
    } cases[] = {
        {"opaque square", R"({"type": "Image", "color": "#ff8000"})", 0, {255, 128, 0}},
        {"opaque rounded", R"({"type": "Image", "color": "#ff8000", "sprite": "rounded"})", 20, {255, 128, 0}},
        {"see-through square", R"({"type": "Image", "color": [1, 0.5, 0, 0.5]})", 0, {137, 79, 30}},
        {"see-through rounded", R"({"type": "Image", "color": [1, 0.5, 0, 0.5], "sprite": "rounded"})", 20,
         {137, 79, 30}},
        {"see-through picture", R"({"type": "RawImage"})", 0, {10, 115, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // x 60..260, y (from the top) 60..180.
        loadUi(object("Panel", 60, 60, 200, 120, c.components));
        step(1);
        if (auto* raw = comp<RawImage>("Canvas/Panel")) raw->texture = half;
        draw();
        const Rgb mid = at(160, 120);
        EXPECT_TRUE(near(mid, c.want, 2)) << str(mid);
        const int r = static_cast<int>(c.radius) + 1;
        int off = 0;
        std::string first;
        for (int y = 60; y < 180; ++y)
            for (int x = 60; x < 260; ++x) {
                const bool corner = (x < 60 + r || x >= 260 - r) && (y < 60 + r || y >= 180 - r);
                if (corner) continue;
                const Rgb p = at(x, y);
                // One step of rounding where the edge test's coverage is 1 only just.
                if (!near(p, mid, 1)) {
                    if (off++ == 0) first = std::to_string(x) + "," + std::to_string(y) + ": " + str(p);
                }
            }
        EXPECT_EQ(off, 0) << "first odd pixel " << first;
        if (c.radius > 0)
            EXPECT_TRUE(near(at(60, 60), kBack, 2)) << "the corner is cut: " << str(at(60, 60));
        else
            EXPECT_EQ(at(60, 60).r, mid.r) << "a square corner is covered";
        EXPECT_TRUE(near(at(160, 58), kBack, 2)) << "nothing above the panel";
    }
}

TEST_F(UiDraw, ManyButtonsWithLabelsAndIconsNeedOnlyAFewDrawCalls) {
    std::string objs;
    for (int i = 0; i < 40; ++i) {
        if (i) objs += ",";
        std::string name = "B";
        name += std::to_string(i);
        objs += object(name, static_cast<float>(i % 8) * 40, static_cast<float>(i / 8) * 48,
                       36, 40, R"({"type": "Image", "color": "#3fa7ff", "sprite": "rounded"}, {"type": "Button"})",
                       object("L", 0, 0, 36, 40, R"({"type": "Text", "text": ")" + std::to_string(i) +
                                                   R"(", "fontSize": 20, "color": "#ffffff"})") + "," +
                           object("I", 4, 4, 12, 12, R"({"type": "Image", "sprite": "star"})"));
    }
    loadUi(objs);
    step(1);
    draw();
    UiRenderStats st = UiRenderer::lastStats();
    EXPECT_GE(st.quads, 40u * 4);  // plate, its lip, a star and at least one digit each
    // Plates, icons and glyphs are three kinds; widgets side by side do not break the batches.
    EXPECT_LE(st.drawCalls, 4u);
}

}  // namespace
}  // namespace kd::test
