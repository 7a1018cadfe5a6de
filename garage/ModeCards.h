#pragma once
// The mode screen's cards show where the player stands: a levelled mode its levels done out of
// 40 (and, for the two parking modes, its stars out of 120), a map whether it is owned or still
// locked. Each card's "Progress" text (a child of the card under `cards`) is written when the
// menu starts, and again when a map is bought or unlocked by a video, or the language changes.
//
// Rows are cards by name: a levelled mode names its row of LevelLists (its result prefix and
// best result), a map its row of Reward_Free's map table (its saved key and unlock flag).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace kd {
class GameObject;
}

class ModeCards : public kd::Component {
public:
    kd::Ref<kd::GameObject> cards;  ///< the cards' parent (the mode screen's "Cards")

    struct Card {
        const char* card;  ///< the card object's name ("Parking")
        const char* mode;  ///< its LevelLists mode ("park"), or null for a map
        const char* map;   ///< its Reward_Free map ("Night"), or null for a mode
    };
    /// Every card of the mode screen.
    static const std::vector<Card>& table();

    /// The progress text of a card now, from the saved results and the map flags.
    static std::string progressText(const Card& c);

    void start() override;
    void update() override;
    /// Writes every card's progress text.
    void refresh();

private:
    uint32_t mapState() const;
    uint32_t shownMaps_ = 0;
    uint64_t shownLanguage_ = 0;
};
