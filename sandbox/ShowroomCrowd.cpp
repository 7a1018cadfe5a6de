/*
 * Tops the scene up to a set load: start() measures what is drawn already with count(), adds
 * sphere props in rings for the shortfall, then lays tiles under the canvas. The running triangle
 * total feeds into the detail of the next sphere, so what rounding loses on one is shared among
 * those after it. The tiles enter neither total.
 */
#include "sandbox/ShowroomCrowd.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

// Counts a renderer only when it is active and has a non-empty mesh to draw. Both outputs are
// reset first, so the caller's old values do not matter.
void ShowroomCrowd::count(int& objectCount, long long& triangleCount) {
    objectCount = 0;
    triangleCount = 0;
    for (kd::Component* c : kd::Engine::current().scene().components())
        if (auto* r = dynamic_cast<kd::MeshRenderer*>(c); r && r->isActiveAndEnabled()) {
            kd::MeshRef m = r->drawnMesh();
            if (!m || m->empty()) continue;
            ++objectCount;
            triangleCount += static_cast<long long>(m->triangleCount());
        }
}

void ShowroomCrowd::start() {
    kd::Scene& scene = kd::Engine::current().scene();
    int have = 0;
    long long tris = 0;
    count(have, tris);
    // A scene that already holds enough objects gets no props, even if it is short of triangles.
    int add = std::max(0, objects - have);
    kd::GameObject* root = scene.createObject("Crowd");
    const char* mats[] = {"showroom_prop", "rim", "chrome", "mat", "showroom_turntable"};
    for (int i = 0; i < add; ++i) {
        // Spread the rest of the triangle budget evenly: a sphere of s segments has about s^2.
        long long left = std::max<long long>(0, triangles - tris);
        // With 50000 triangles left and 300 props to go, each gets about 166, and the root gives s
        // = 12. A spent budget gives 0, which the clamp raises to 6, so the total can end above
        // the target.
        int s = static_cast<int>(std::sqrt(static_cast<double>(left) / std::max(1, add - i)));
        s = std::clamp(s - s % 2, 6, 64);
        int ring = i / 40;
        // Each ring is turned half a step further than the one inside it: prop 40 stands at 4.5
        // degrees, between props 0 and 1.
        float a = (static_cast<float>(i % 40) + 0.5f * static_cast<float>(ring)) / 40.0f * 6.2831853f;
        float r = innerRadius + 2.2f * static_cast<float>(ring);
        kd::GameObject* g = scene.createObject("Prop" + std::to_string(i), root);
        float size = 0.5f + 0.35f * static_cast<float>(i % 3);
        g->transform().setPosition({std::sin(a) * r, size, std::cos(a) * r});
        auto* mr = g->addComponent<kd::MeshRenderer>();
        // The key holds s because the mesh depends on it; props with equal s ask for the same
        // entry.
        mr->mesh = kd::MeshCache::get("crowd_sphere_" + std::to_string(s),
                                      [s] { return kd::MeshBuilder::sphere(1, s, s / 2); });
        g->transform().setLocalScale({size, size, size});
        mr->material = kd::MaterialLibrary::get(mats[i % 5]);
        tris += static_cast<long long>(mr->mesh->triangleCount());
    }

    kd::GameObject* c = canvas.get();
    if (!c) return;
    // A strip of small tiles with numbers across the bottom of the screen, rows of 40.
    for (int i = 0; i < widgets; ++i) {
        kd::GameObject* w = scene.createObject("Tile" + std::to_string(i), c);
        auto* rt = w->addComponent<kd::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0, 0};
        rt->pivot = {0, 0, 0};
        rt->sizeDelta = {28, 22, 0};
        w->transform().setLocalPosition({12.0f + 31.0f * static_cast<float>(i % 40), 8.0f + 25.0f * static_cast<float>(i / 40), 0});
        // Three tiles in four are images and the fourth is text: 150 and 50 for 200 widgets.
        if (i % 4 == 3) {
            auto* t = w->addComponent<kd::Text>();
            t->text = std::to_string(i);
            t->fontSize = 14;
            t->color = {1, 1, 1, 1};
        } else {
            auto* im = w->addComponent<kd::Image>();
            float h = static_cast<float>(i % 40) / 40.0f;
            im->color = {0.2f + 0.8f * h, 0.4f, 1.0f - 0.8f * h, 0.8f};
            im->raycastTarget = false;
        }
    }
}

KD_COMPONENT(ShowroomCrowd) {
    t.field("objects", &ShowroomCrowd::objects);
    t.field("triangles", &ShowroomCrowd::triangles);
    t.field("widgets", &ShowroomCrowd::widgets);
    t.field("innerRadius", &ShowroomCrowd::innerRadius);
    t.field("canvas", &ShowroomCrowd::canvas);
}
