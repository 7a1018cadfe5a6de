/*
 * Builds pages of item buttons from a template, once per grid. build() first gathers what can fail
 * (the provider's items, the template, the scene), then creates each page hidden, fills it with
 * dressed copies of the template, runs the built hook and finally makes sure a page is shown. The
 * provider and the hook are shared by all grids, so the provider has to be set before the first
 * grid is enabled.
 */
#include "platform/ui/PartGrid.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/TextureLibrary.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace kd {

namespace {

// A static inside a function is constructed at the first call, so the provider can be set at any
// point of start-up.
PartGrid::Provider& providerSlot() {
    static PartGrid::Provider p;
    return p;
}
PartGrid::BuiltHook& builtHookSlot() {
    static PartGrid::BuiltHook h;
    return h;
}

void dressPicture(GameObject& pic, const PartGridItem& item) {
    // Without a RectTransform the item's size is ignored and the picture is still added.
    if (auto* r = pic.getComponent<RectTransform>()) r->sizeDelta = {item.size.x, item.size.y, 0};
    // A texture wins over a sprite when the item names both.
    if (!item.texture.empty()) {
        auto* raw = pic.addComponent<RawImage>();
        raw->texture = TextureLibrary::get(item.texture);
        raw->color = item.color;
        raw->raycastTarget = false;
    } else {
        auto* img = pic.addComponent<Image>();
        img->sprite = item.sprite;
        img->color = item.color;
        img->raycastTarget = false;
    }
}

}  // namespace

void PartGrid::setProvider(Provider p) {
    providerSlot() = std::move(p);
}
void PartGrid::setBuiltHook(BuiltHook h) {
    builtHookSlot() = std::move(h);
}
const PartGrid::Provider& PartGrid::provider() {
    return providerSlot();
}
const PartGrid::BuiltHook& PartGrid::builtHook() {
    return builtHookSlot();
}

void PartGrid::onEnable() {
    build();
}

bool PartGrid::build() {
    if (built_) return true;
    const std::string where = gameObject().path() + ": PartGrid";
    if (!provider()) {
        Log::error(where + ": the game set no item provider");
        return false;
    }
    std::vector<PartGridItem> items;
    if (!provider()(source, items)) {
        Log::error(where + ": no items for source \"" + source + "\"");
        return false;
    }
    Engine& engine = Engine::current();
    Result<GameObject*> proto = engine.templates().get(itemTemplate);
    if (!proto) {
        Log::error(where + ".itemTemplate: " + proto.error());
        return false;
    }
    Scene* scene = gameObject().scene();
    if (!scene) return false;
    // Set only after the checks, so a failed build is tried again at the next enable, and before
    // objects are made, so a build() call from the hook returns at once.
    built_ = true;
    items_ = std::move(items);
    // Zero or negative settings from scene data become 1, which keeps the divisions below valid.
    const int per = perPage > 0 ? perPage : 1;
    const int cols = columns > 0 ? columns : 1;
    const int n = static_cast<int>(items_.size());
    // Rounds up: 25 items at 12 per page give (25 + 11) / 12 = 3 pages, and no items give none.
    const int pageCount = (n + per - 1) / per;
    for (int p = 0; p < pageCount; ++p) {
        GameObject* page = scene->createObject("Page" + std::to_string(p + 1), &gameObject());
        page->setActive(false);  // filled while hidden: the buttons' hooks run once, dressed
        pages_.emplace_back(page);
        for (int k = 0; k < per && p * per + k < n; ++k) {
            const int i = p * per + k;
            GameObject* b = engine.instantiate(*proto.value(), page);
            b->setName("Item" + std::to_string(i));
            // With 12 per page and 6 columns, item 20 is k = 8 on the second page: column 2, row
            // 1, so first plus (2 * step.x, 1 * step.y).
            b->transform().setLocalPosition({first.x + static_cast<float>(k % cols) * step.x,
                                             first.y + static_cast<float>(k / cols) * step.y, 0});
            if (auto* button = b->getComponent<Button>()) {
                // Replaces the template's own bindings with a copy, so each button can hold its
                // own index.
                button->onClick = onClick;
                for (HandlerBinding& h : button->onClick) h.arg = i;
            }
            if (GameObject* pic = b->transform().find("Pic"))
                dressPicture(*pic, items_[static_cast<std::size_t>(i)]);
            buttons_.emplace_back(b);
        }
    }
    for (const Ref<GameObject>& o : pagedOnly)
        if (o) o->setActive(pageCount > 1);
    // Runs while the pages are still hidden unless it shows one itself, which the loop below
    // detects.
    if (builtHook()) builtHook()(*this);
    bool shown = false;
    for (const Ref<GameObject>& p : pages_) shown = shown || (p && p->activeSelf());
    // An empty grid has no page to show, hence the check before indexing.
    if (!shown && !pages_.empty() && pages_[0]) pages_[0]->setActive(true);
    UiSystem::invalidate();
    return true;
}

KD_COMPONENT(PartGrid) {
    t.field("source", &PartGrid::source);
    t.field("itemTemplate", &PartGrid::itemTemplate);
    t.field("onClick", &PartGrid::onClick);
    t.field("columns", &PartGrid::columns);
    t.field("perPage", &PartGrid::perPage);
    t.field("first", &PartGrid::first);
    t.field("step", &PartGrid::step);
    t.field("pagedOnly", &PartGrid::pagedOnly);
}

}  // namespace kd
