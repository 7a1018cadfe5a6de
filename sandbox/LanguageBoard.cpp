/*
 * Steps the current language through the list of available ones, wrapping at the end.
 */
#include "sandbox/LanguageBoard.h"

#include <algorithm>
#include <string>

#include "platform/services/Localization.h"
#include "platform/scene/TypeRegistry.h"

void LanguageBoard::Next() {
    std::vector<std::string> all = kd::Localization::languages();
    if (all.empty()) return;
    auto it = std::find(all.begin(), all.end(), kd::Localization::currentLanguage());
    // An unlisted current language restarts at 0; with three languages, index 2 goes to (2 + 1) %
    // 3 = 0.
    std::size_t next =
        it == all.end() ? 0 : (static_cast<std::size_t>(it - all.begin()) + 1) % all.size();
    kd::Localization::setCurrentLanguage(all[next]);
}

KD_COMPONENT(LanguageBoard) {
    t.field("texts", &LanguageBoard::texts);
    t.handler("Next", &LanguageBoard::Next);
}
