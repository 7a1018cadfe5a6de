/*
 * Binds the payout to its field name, "levelMoney", for component data.
 */
#include "levels/LevelMoney.h"

#include "platform/scene/TypeRegistry.h"

KD_COMPONENT(LevelMoney) {
    t.field("levelMoney", &LevelMoney::levelMoney);
}
