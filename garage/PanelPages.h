#pragma once
// Pages of a garage panel's item buttons: one object per page, only the page `index` on show,
// with arrows that step through them (from the last page Next comes back to the first) and a
// caption "2 / 5".

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Text.h"

class PanelPages : public kd::Component {
public:
    std::vector<kd::Ref<kd::GameObject>> pages;  ///< one object per page of item buttons
    int index = 0;                               ///< the page on show, 0 .. pages - 1
    kd::Ref<kd::Text> pageText;                  ///< optional: shows "index + 1 / pages"

    void Next();
    void Prev();

    /// Shows page `index` (kept inside the list) and hides the others.
    void show();

    void onEnable() override;
    /// Follows an `index` changed from data or a script since the last `show`.
    void lateUpdate() override;

private:
    int shown_ = -1;
};
