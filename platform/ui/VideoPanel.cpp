#include "platform/ui/VideoPanel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/GameTime.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

namespace {

// The clip is laid out on a canvas of 1920 x 1080 units, positions from its centre.
constexpr float kScreenW = 1920, kScreenH = 1080;
constexpr int kOnTop = 10000;  // the panel's canvas draws over the game's and takes its touches
constexpr float kCarTravel = kScreenW / 2 + 300;  // the car starts and ends off screen
// A countdown this close to its end counts as ended: frame times do not add up exactly.
constexpr double kEndSlack = 1e-4;

/// A child of `parent`, its centre (x, y) canvas units from the parent's centre, sized w x h.
GameObject* place(Scene& scene, GameObject* parent, const char* name, float x, float y, float w,
                  float h) {
    GameObject* g = scene.createObject(name, parent);
    RectTransform* r = g->addComponent<RectTransform>();
    r->sizeDelta = {w, h, 0};
    r->setAnchoredPosition({x, y});
    return g;
}

Image* image(GameObject* g, Color c) {
    Image* i = g->addComponent<Image>();
    i->color = c;
    return i;
}

Text* text(GameObject* g, std::string s, int size, Color c, bool bold) {
    Text* t = g->addComponent<Text>();
    t->text = std::move(s);
    t->fontSize = size;
    t->color = c;
    t->bold = bold;
    t->alignment = static_cast<int>(TextAlign::Center);
    return t;
}

std::string wholeSecondsLeft(float remaining) {
    int s = static_cast<int>(std::ceil(remaining - kEndSlack));
    return std::to_string(s < 0 ? 0 : s);
}

}  // namespace

VideoPanel* VideoPanel::makeRoot(Scene& scene, std::function<void(bool)> done) {
    GameObject* root = scene.createObject("RewardedVideo");
    VideoPanel* p = root->addComponent<VideoPanel>();
    p->done_ = std::move(done);
    p->shownFrame_ = Time::frameCount();
    return p;
}

VideoPanel* VideoPanel::buildScripted(Scene& scene, std::function<void(bool)> done, bool result) {
    VideoPanel* p = makeRoot(scene, std::move(done));
    p->scripted_ = result;
    p->length = p->remaining = 0;
    return p;
}

VideoPanel* VideoPanel::buildClip(Scene& scene, std::function<void(bool)> done, float length) {
    VideoPanel* p = makeRoot(scene, std::move(done));
    p->length = p->remaining = length;
    GameObject* root = &p->gameObject();
    Canvas* canvas = root->addComponent<Canvas>();
    canvas->referenceWidth = kScreenW;
    canvas->referenceHeight = kScreenH;
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortOrder = kOnTop;

    // Drawn in order: backdrop, sky, sun and hills, road, car, texts, close button on top. Every
    // text sits on a dark plate, so it reads over any colour the sky passes through.
    auto sprite = [](Image* i, const char* name) {
        i->sprite = name;
        return i;
    };
    image(scene.createObject("Backdrop", root), {0, 0, 0, 0.94f});  // fills the canvas
    // Sky and road are twice the reference width: a phone wider than 16:9 sees no edge.
    p->sky = image(place(scene, root, "Sky", 0, 140, 2 * kScreenW, 800), Color::fromBytes(255, 140, 60));
    sprite(image(place(scene, root, "Sun", 420, 40, 300, 300), Color::fromBytes(255, 226, 140)), "circle");
    sprite(image(place(scene, root, "HillBack", -800, -240, 1900, 560), Color::fromBytes(70, 40, 90)), "circle");
    sprite(image(place(scene, root, "HillFront", 900, -300, 2000, 520), Color::fromBytes(44, 28, 66)), "circle");
    // The road runs from under the sky to the bottom edge, so nothing of the game shows below it.
    image(place(scene, root, "Road", 0, -(kScreenH / 2 + 260) / 2, 2 * kScreenW, kScreenH / 2 - 260),
          Color::fromBytes(48, 48, 56));
    image(place(scene, root, "Stripe", 0, -330, 2 * kScreenW, 10), Color::fromBytes(240, 220, 90));

    GameObject* car = place(scene, root, "Car", -kCarTravel, -250, 420, 110);
    sprite(image(car, Color::fromBytes(225, 36, 48)), "rounded");
    GameObject* cabin = place(scene, car, "Cabin", 10, 80, 240, 90);
    sprite(image(cabin, Color::fromBytes(225, 36, 48)), "rounded");
    sprite(image(place(scene, cabin, "Window", 10, 0, 190, 56), Color::fromBytes(150, 210, 255)), "rounded");
    image(place(scene, car, "Light", 200, 10, 24, 30), Color::fromBytes(255, 240, 170));
    for (auto [name, x] : {std::pair{"WheelBack", -130.0f}, std::pair{"WheelFront", 130.0f}}) {
        GameObject* w = place(scene, car, name, x, -60, 96, 96);
        sprite(image(w, Color::fromBytes(20, 20, 24)), "circle");
        sprite(image(place(scene, w, "Hub", 0, 0, 40, 40), Color::fromBytes(200, 205, 215)), "circle");
    }
    p->car = car;

    sprite(image(place(scene, root, "TitlePlate", 0, 300, 1000, 170), {0.06f, 0.09f, 0.19f, 0.88f}), "rounded");
    p->title = text(place(scene, root, "Title", 0, 300, 1200, 140), "Kestrala Drive", 96,
                    Color::fromBytes(255, 255, 255), true);
    GameObject* badge = place(scene, root, "Badge", 0, 110, 170, 170);
    sprite(image(badge, Color::fromBytes(255, 210, 63)), "circle");
    sprite(image(place(scene, badge, "Face", 0, 0, 144, 144), Color::fromBytes(15, 22, 48)), "circle");
    p->countdown = text(place(scene, root, "Countdown", 0, 110, 300, 120), wholeSecondsLeft(length),
                        80, Color::fromBytes(255, 210, 63), true);

    // In the top right corner on every screen shape.
    GameObject* close = place(scene, root, "Close", 0, 0, 120, 120);
    if (RectTransform* r = close->getComponent<RectTransform>()) {
        r->anchorMin = r->anchorMax = {1, 1, 0};
        r->setAnchoredPosition({-90, -90});
    }
    sprite(image(close, Color::fromBytes(255, 255, 255)), "circle");
    Button* b = close->addComponent<Button>();
    text(place(scene, close, "Label", 0, 0, 110, 110), "X", 56, Color::fromBytes(15, 22, 48), true);
    b->addListener([self = Ref<VideoPanel>(p)] {
        if (self) self->Close();
    });
    p->closeButton = b;
    p->animate();
    return p;
}

void VideoPanel::Close() {
    closeRequested_ = true;
}

void VideoPanel::update() {
    if (!done_) return;
    // The request's own frame does not count: results and the clip start with the next one.
    if (Time::frameCount() <= shownFrame_) return;
    if (scripted_) return finish(*scripted_);
    if (closeRequested_) return finish(false);
    elapsed_ += Time::unscaledDeltaTime();
    remaining = static_cast<float>(std::max(0.0, length - elapsed_));
    animate();
    if (elapsed_ >= length - kEndSlack) finish(true);
}

void VideoPanel::animate() {
    float t = length > 0 ? static_cast<float>(elapsed_ / length) : 1.0f;
    if (t > 1) t = 1;
    if (GameObject* c = car.get())
        c->transform().setLocalPosition({-kCarTravel + 2 * kCarTravel * t, -250, 0});
    if (Image* s = sky.get())  // dusk falls over the clip
        s->color = Color::lerp(Color::fromBytes(255, 140, 60), Color::fromBytes(40, 30, 110), t);
    if (Text* ti = title.get()) {  // the title pulses twice a second
        float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(elapsed_) * 4 * 3.14159265f);
        ti->color = Color::lerp(Color::fromBytes(255, 255, 255), Color::fromBytes(255, 210, 63), pulse);
    }
    if (Text* cd = countdown.get()) cd->text = wholeSecondsLeft(remaining);
}

void VideoPanel::finish(bool watched) {
    std::function<void(bool)> done = std::move(done_);
    done_ = nullptr;
    if (Engine* e = Engine::currentOrNull()) e->destroy(&gameObject());
    // Called last: it may request the next video, load a scene or destroy its caller.
    if (done) done(watched);
}

void VideoPanel::onDestroy() {
    if (done_) Log::info("rewarded video ended without a result: its scene was unloaded");
    done_ = nullptr;
}

KD_COMPONENT(VideoPanel) {
    t.field("length", &VideoPanel::length);
    t.field("remaining", &VideoPanel::remaining);
    t.field("countdown", &VideoPanel::countdown);
    t.field("title", &VideoPanel::title);
    t.field("car", &VideoPanel::car);
    t.field("sky", &VideoPanel::sky);
    t.field("closeButton", &VideoPanel::closeButton);
    t.handler("Close", &VideoPanel::Close);
}

}  // namespace kd
