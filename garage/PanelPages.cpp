/*
 * Switches page objects so that one is active. Next, Prev and outside writes to index all lead to
 * show, which records the index it applied in shown_; lateUpdate calls show again when the two
 * differ.
 */
#include "garage/PanelPages.h"

#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

void PanelPages::show() {
    int n = static_cast<int>(pages.size());
    if (n == 0) {
        index = 0;
        if (pageText) pageText->text.clear();
        // Recorded here too, or lateUpdate would call show again every time.
        shown_ = index;
        return;
    }
    if (index < 0) index = 0;
    if (index >= n) index = n - 1;
    for (int i = 0; i < n; ++i)
        if (pages[static_cast<std::size_t>(i)]) pages[static_cast<std::size_t>(i)]->setActive(i == index);
    if (pageText) pageText->text = std::to_string(index + 1) + " / " + std::to_string(n);
    shown_ = index;
}

void PanelPages::Next() {
    int n = static_cast<int>(pages.size());
    if (n == 0) return;
    index = (index + 1) % n;
    show();
}

void PanelPages::Prev() {
    int n = static_cast<int>(pages.size());
    if (n == 0) return;
    // Adding n avoids a negative remainder: from page 0 of 5, (0 + 5 - 1) % 5 gives 4.
    index = (index + n - 1) % n;
    show();
}

void PanelPages::onEnable() { show(); }

void PanelPages::lateUpdate() {
    if (index != shown_) show();
}

KD_COMPONENT(PanelPages) {
    t.field("pages", &PanelPages::pages);
    t.field("index", &PanelPages::index);
    t.field("pageText", &PanelPages::pageText);
    t.handler("Next", &PanelPages::Next);
    t.handler("Prev", &PanelPages::Prev);
}
