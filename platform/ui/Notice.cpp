/*
 * Shows one line of text on a canvas of its own for a limited time. show() restarts the notice
 * already in the scene when its text is the same; otherwise it destroys that one and builds a
 * canvas, a bar and a text under a new root. update() runs on that root and destroys it once the
 * time is used up. The saving listener is one more caller of show().
 */
#include "platform/ui/Notice.h"

#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Localization.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kd {

namespace {

// show() names the root with this and current() searches by it, so both must use the same
// constant.
constexpr const char* kRootName = "Notice";
// Over the game's canvases and under nothing but the rewarded video's (10000), which covers
// the screen and would hide it anyway.
constexpr int kSortOrder = 9000;
constexpr float kScreenW = 1920, kScreenH = 1080;  // canvas units
constexpr float kBarHeight = 110;                  // canvas units

}  // namespace

void Notice::update() {
    remaining -= static_cast<float>(Time::unscaledDeltaTime());
    // A duration of zero or less therefore ends at the first update.
    if (remaining > 0) return;
    if (Engine* e = Engine::currentOrNull()) e->destroy(&gameObject());
}

Notice* Notice::current(const Scene& scene) {
    // Only roots are searched. One already marked destroyed is passed over, so a notice on its way
    // out is not given new time.
    for (GameObject* root : scene.roots())
        if (root->name() == kRootName && !root->isDestroyed())
            if (auto* n = root->getComponent<Notice>()) return n;
    return nullptr;
}

Notice* Notice::show(const std::string& text, float seconds) {
    Engine* engine = Engine::currentOrNull();
    if (!engine) return nullptr;
    Scene& scene = engine->scene();
    if (Notice* n = current(scene)) {
        // If the message object is gone, the reference gives null and the notice is replaced like
        // one with a different text.
        if (Text* t = n->message.get(); t && t->text == text) {
            n->remaining = seconds;
            return n;
        }
        engine->destroy(&n->gameObject());
    }
    GameObject* root = scene.createObject(kRootName);
    Canvas* canvas = root->addComponent<Canvas>();
    canvas->referenceWidth = kScreenW;
    canvas->referenceHeight = kScreenH;
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortOrder = kSortOrder;

    GameObject* bar = scene.createObject("Bar", root);
    RectTransform* r = bar->addComponent<RectTransform>();
    // Both y anchors and the pivot are at 1, so the bar hangs from the top edge; the x anchors
    // span 0 to 1, so the width of 0 below adds nothing to the full width.
    r->anchorMin = {0, 1, 0};
    r->anchorMax = {1, 1, 0};
    r->pivot = {0.5f, 1, 0};
    r->sizeDelta = {0, kBarHeight, 0};
    Image* back = bar->addComponent<Image>();
    back->color = Color::fromBytes(190, 30, 40, 235);
    back->raycastTarget = false;

    GameObject* label = scene.createObject("Message", bar);
    RectTransform* lr = label->addComponent<RectTransform>();
    lr->anchorMin = {0, 0, 0};
    lr->anchorMax = {1, 1, 0};
    // The anchors cover the whole bar, so this makes the text 60 units narrower than it.
    lr->sizeDelta = {-60, 0, 0};
    Text* t = label->addComponent<Text>();
    t->text = text;
    t->fontSize = 44;
    t->bold = true;
    t->color = Color::fromBytes(255, 255, 255);
    t->alignment = static_cast<int>(TextAlign::Center);
    t->raycastTarget = false;

    Notice* n = root->addComponent<Notice>();
    n->remaining = seconds;
    n->message = t;
    return n;
}

void Notice::installSavingNotice() {
    // Captures nothing, so it can outlive scenes: the engine and the scene are looked up at each
    // call.
    setSavingListener([](bool saving) {
        if (!saving) show(Localization::get("progress_not_saved"));
    });
}

KD_COMPONENT(Notice) {
    t.field("remaining", &Notice::remaining);
    t.field("message", &Notice::message);
}

}  // namespace kd
