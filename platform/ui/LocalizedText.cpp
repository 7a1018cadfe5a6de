/*
 * Puts the localised text for a key into the Text on the same object. Enabling registers the
 * component with Localization and writes the text at once; lateUpdate() then writes again only
 * when the key or arguments differ from the copies the last refresh took. Disabling unregisters
 * it.
 */
#include "platform/ui/LocalizedText.h"

#include <utility>

#include "platform/scene/GameObject.h"
#include "platform/services/Localization.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

void LocalizedText::setKey(std::string k) {
    key = std::move(k);
    refresh();
}

void LocalizedText::refresh() {
    // Copied before the Text is looked up, so a missing Text does not make lateUpdate() refresh
    // again every frame.
    shownKey_ = key;
    shownArgs_ = args;
    Text* text = gameObject().getComponent<Text>();
    if (!text) {
        if (!warnedNoText_)
            Log::warning("LocalizedText on " + gameObject().path() + " has no Text beside it");
        warnedNoText_ = true;
        return;
    }
    text->text = fill(Localization::get(key), args);
}

void LocalizedText::onEnable() {
    Localization::track(*this);
    refresh();
}

void LocalizedText::onDisable() {
    Localization::untrack(*this);
}

void LocalizedText::lateUpdate() {
    if (key != shownKey_ || args != shownArgs_) refresh();
}

std::string LocalizedText::fill(const std::string& text, const std::vector<std::string>& args) {
    if (args.empty()) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            std::size_t j = i + 1;
            std::size_t n = 0;
            bool digits = false;
            // Reads at most three digits, so "{1000}" is left as plain text.
            while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j - i <= 3) {
                n = n * 10 + static_cast<std::size_t>(text[j] - '0');
                digits = true;
                ++j;
            }
            if (digits && j < text.size() && text[j] == '}' && n < args.size()) {
                out += args[n];
                // Continues after the brace in the source text, so braces inside an inserted
                // argument are not expanded.
                i = j + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

KD_COMPONENT(LocalizedText) {
    t.field("key", &LocalizedText::key);
    t.field("args", &LocalizedText::args);
}

}  // namespace kd
