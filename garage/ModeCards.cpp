/*
 * Turns saved results and map ownership into one line of text per card. start writes all the cards
 * once; update then compares the owned-map bits and the language version with those of the last
 * write, and calls refresh only when either differs. refresh looks objects up by name, so a card
 * or label absent from the scene is skipped.
 */
#include "garage/ModeCards.h"

#include <algorithm>
#include <string_view>

#include "freeroam/Reward_Free.h"
#include "modes/LevelLists.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Localization.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Text.h"

const std::vector<ModeCards::Card>& ModeCards::table() {
    // clang-format off
    static const std::vector<Card> rows = {
        {"Parking", "park", nullptr},          {"Parkfloor", "parkfloor", nullptr},
        {"Ramp", "ramps", nullptr},            {"Lap", "lap", nullptr},
        {"Lapnew", "lapnew", nullptr},         {"Breake", "break", nullptr},
        {"Career", "career", nullptr},         {"CareerNew", "careerNew", nullptr},
        {"Checkpoint", "cp", nullptr},         {"CheckpointNew", "cpNew", nullptr},
        {"Free", nullptr, "Free"},             {"City", nullptr, "City"},
        {"Night_Mode", nullptr, "Night"},      {"Snow_Mode", nullptr, "Snow"},
        {"Airport_Mode", nullptr, "Airport"},  {"Seaport_Mode", nullptr, "Seaport"},
        {"Drift_Mode", nullptr, "Drift"},      {"Stunt_Mode", nullptr, "Stunt"},
        {"Race_Mode", nullptr, "Race"},        {"Offroad_Mode", nullptr, "Offroad"},
        {"Mountain_Mode", nullptr, "Mountain"},
    };
    // clang-format on
    return rows;
}

namespace {

const Reward_Free::MapRow* mapRow(std::string_view name) {
    for (const Reward_Free::MapRow& r : Reward_Free::maps())
        if (name == r.name) return &r;
    return nullptr;
}

// Either source is enough: a saved 1 under the row's key, or the row's flag in memory.
bool owned(const Reward_Free::MapRow& r) {
    return kd::savedStore().getInt(r.key, 0) == 1 || *r.flag;
}

}  // namespace

std::string ModeCards::progressText(const Card& c) {
    // A map name takes precedence over a mode; a name found in neither table gives empty text.
    if (c.map) {
        const Reward_Free::MapRow* r = mapRow(c.map);
        if (!r) return {};
        return kd::Localization::get(owned(*r) ? "card_owned" : "card_locked");
    }
    const LevelListMode* m = LevelLists::findMode(c.mode);
    if (!m) return {};
    int done = 0, stars = 0;
    for (int i = 0; i < LevelLists::kLevels; ++i) {
        // Keys end in the level index counted from 0, and an unsaved level reads as 0, not done.
        // With a best result of 3, saved values 3, 1 and 0 make 2 done and 4 stars.
        const int v = kd::savedStore().getInt(std::string(m->starPrefix) + std::to_string(i), 0);
        if (v > 0) ++done;
        stars += std::clamp(v, 0, m->results);
    }
    std::string text = std::to_string(done) + "/" + std::to_string(LevelLists::kLevels);
    // With a best result of 1 the stars would only repeat the done count, so they are left out.
    if (m->results > 1)
        text += "  \u2605 " + std::to_string(stars) + "/" + std::to_string(m->results * LevelLists::kLevels);
    return text;
}

uint32_t ModeCards::mapState() const {
    uint32_t bits = 0;
    // Bit i stands for map row i, so owning rows 0 and 2 gives 5. The 32-bit mask limits the table
    // to 32 rows.
    for (std::size_t i = 0; i < Reward_Free::maps().size(); ++i)
        if (owned(Reward_Free::maps()[i])) bits |= 1u << i;
    return bits;
}

void ModeCards::start() { refresh(); }

void ModeCards::update() {
    // Maps change on this screen (bought, or unlocked by a video); results only in a level.
    if (mapState() != shownMaps_ || kd::Localization::version() != shownLanguage_) refresh();
}

void ModeCards::refresh() {
    // Both values are recorded before the early return; otherwise a missing parent would make
    // update call refresh every frame.
    shownMaps_ = mapState();
    shownLanguage_ = kd::Localization::version();
    kd::GameObject* parent = cards.get();
    if (!parent) return;
    for (const Card& c : table()) {
        kd::GameObject* card = nullptr;
        for (kd::GameObject* child : parent->transform().children())
            if (child->name() == c.card) card = child;
        if (!card) continue;
        for (kd::GameObject* child : card->transform().children())
            if (child->name() == "Progress")
                if (kd::Text* t = child->getComponent<kd::Text>()) t->text = progressText(c);
    }
}

KD_COMPONENT(ModeCards) {
    t.field("cards", &ModeCards::cards);
    t.handler("refresh", &ModeCards::refresh);
}
