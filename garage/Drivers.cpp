/*
 * Builds the driver figures on first use and hands them out by item index. count() fills the list
 * through makeFigure, which reuses a stored template or builds one from the part tables and marks
 * its arm pieces for DriverAnimation. figure() goes through count(), so callers need no set-up
 * call.
 */
#include "garage/Drivers.h"

#include "garage/GarageParts.h"
#include "garage/look/CarParts.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/scene/TypeRegistry.h"
#include "vehicle/DriverAnimation.h"

namespace {

/// The right arm's pieces of a driver item: the ones its shift gesture turns.
bool armPiece(const std::string& mesh) {
    return mesh.rfind("driver_arm_", 0) == 0 || mesh.rfind("driver_hand_", 0) == 0;
}

kd::GameObject* makeFigure(kd::Templates& templates, int i) {
    const std::string name = Drivers::templateName(i);
    // A template stored earlier is reused, so a new Drivers component with an empty list does not
    // build the figure again.
    if (templates.loaded(name)) {
        kd::Result<kd::GameObject*> stored = templates.get(name);
        return stored.ok() ? stored.value() : nullptr;
    }
    kd::ObjectTree tree = GarageParts::itemTree("driver", i);
    if (tree.roots.empty()) return nullptr;
    kd::GameObject* root = tree.roots.front();
    auto* animation = root->addComponent<DriverAnimation>();
    // The item's pieces are the root's children, in the table's order.
    const std::vector<kd::PartPiece> pieces = kd::CarParts::pieces("driver", i);
    // Piece k is matched to child k, so the order of both must agree; the double bound stops at
    // the shorter one.
    for (int k = 0; k < static_cast<int>(pieces.size()) && k < root->transform().childCount(); ++k)
        if (armPiece(pieces[static_cast<std::size_t>(k)].mesh))
            animation->arm.emplace_back(root->transform().child(k));
    // The tree moves into the template store here, after the last use of root.
    return templates.add(name, std::move(tree));
}

}  // namespace

int Drivers::count() {
    // A list already filled is kept as it is. A figure that fails still takes a null slot, so
    // later items keep their index.
    if (drivers.empty()) {
        kd::Templates& templates = kd::Engine::current().templates();
        for (int i = 0; i < kd::CarParts::count("driver"); ++i)
            drivers.emplace_back(makeFigure(templates, i));
    }
    return static_cast<int>(drivers.size());
}

kd::GameObject* Drivers::figure(int i) {
    if (i < 0 || i >= count()) return nullptr;
    return drivers[static_cast<std::size_t>(i)].get();
}

KD_COMPONENT(Drivers) {
    t.field("drivers", &Drivers::drivers);
}
