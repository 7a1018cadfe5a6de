#pragma once
// A grid of item buttons built at run time: when its object is first enabled (its panel first
// opens) it asks the game's provider for the items of `source` and makes, under its own object,
// pages "Page1".."PageN" of up to `perPage` buttons "Item<i>" (i counts from 0 over all pages),
// each a copy of the template `itemTemplate`, laid out `columns` to a row from `first` by `step`.
//
// Each button gets:
//   - the `onClick` bindings on its Button, every one with the item's index as its argument;
//   - its picture on the child "Pic": a RawImage of the item's texture, or an Image of its
//     sprite and colour, sized as the item says.
// Objects in `pagedOnly` (page arrows, the page caption) are shown only with more than one page.
// After building, the game's built hook may dress the buttons further (prices, locks); then the
// first page is shown unless the hook showed one.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {

class GameObject;

/// What one item button shows.
struct PartGridItem {
    std::string texture;  ///< RawImage texture of the picture; empty: an Image of `sprite`
    std::string sprite;   ///< SpriteLibrary picture for the Image ("" draws a plain rectangle)
    Color color{1, 1, 1, 1};
    Vec2 size{80, 80};  ///< picture size, canvas units
};

class PartGrid : public Component {
public:
    std::string source;                   ///< which list of items the provider gives ("jant")
    std::string itemTemplate;             ///< template name of one item button
    std::vector<HandlerBinding> onClick;  ///< bound on every button, with the item's index
    int columns = 6;                      ///< buttons in a row
    int perPage = 12;                     ///< buttons on a page
    Vec3 first{0, 0, 0};                  ///< local position of a page's first button, canvas units
    Vec3 step{160, -120, 0};  ///< from one column to the next (x) and one row to the next (y)
    std::vector<Ref<GameObject>> pagedOnly;  ///< shown only when there is more than one page

    /// The items of a source, or false for a source the game does not know.
    using Provider =
        std::function<bool(const std::string& source, std::vector<PartGridItem>& items)>;
    /// Called once a grid's buttons exist, before a page is shown.
    using BuiltHook = std::function<void(PartGrid& grid)>;
    static void setProvider(Provider p);
    static void setBuiltHook(BuiltHook h);
    static const Provider& provider();
    static const BuiltHook& builtHook();

    /// Builds the buttons now if not yet built (also what the first enable does). False, with a
    /// log line, when the provider or the template fails.
    bool build();
    bool built() const { return built_; }

    /// The pages and the buttons in item order; empty before `build`.
    const std::vector<Ref<GameObject>>& pages() const { return pages_; }
    const std::vector<Ref<GameObject>>& buttons() const { return buttons_; }
    const std::vector<PartGridItem>& items() const { return items_; }

    void onEnable() override;

private:
    bool built_ = false;
    std::vector<PartGridItem> items_;
    std::vector<Ref<GameObject>> pages_;
    std::vector<Ref<GameObject>> buttons_;
};

}  // namespace kd
