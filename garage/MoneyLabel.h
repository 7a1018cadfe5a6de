#pragma once
// Shows the balance in the "N0" format on the Text beside it whenever its object is shown (the
// store panel's "you have" line), and follows the balance while it stays on show.

#include "platform/scene/Component.h"

class MoneyLabel : public kd::Component {
public:
    /// Writes the balance now.
    void refresh();

    void onEnable() override;
    void lateUpdate() override;

private:
    int shown_ = 0;
    bool written_ = false;
};
