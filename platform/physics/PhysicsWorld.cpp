/*
 * Runs rigid bodies and colliders on Bullet, one world per engine, and carries the results back to
 * the scene. A step applies changed settings and moved transforms, runs the substeps, writes poses
 * out, and compares touching pairs with the last step's to queue enter and exit events. The
 * records in `colliders` and `bodies` own the Bullet objects, while components hold plain pointers
 * that are cleared before a record goes. Structural changes mark a body dirty, and it is then
 * rebuilt whole; flush() does this before steps and queries. Layer rules and surface names are
 * shared by the worlds of the process.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletAccess.h"
#include "platform/physics/PhysicsInternal.h"

namespace kd {

// ---- layers and surfaces ----------------------------------------------------------------------

namespace {
// One row per layer, with bit c of row r set when the two collide. The matrix must stay symmetric,
// since wantPair() asks in one direction. After a reset the layers meet one another except
// CameraBlocker: its bit is missing from the other rows and its own row is 0. Queries can still
// find that layer, because they test their own mask and not this matrix.
struct LayerMatrix {
    uint32_t rows[32];
    LayerMatrix() { reset(); }
    void reset() {
        for (uint32_t& r : rows) r = LayerMask::allExcept(PhysicsLayer::CameraBlocker);
        rows[PhysicsLayer::CameraBlocker] = 0;
    }
};
LayerMatrix& layerMatrix() {
    static LayerMatrix m;
    return m;
}
// A surface id is an index into this list. Names are added at the end and not removed, so an id
// stays good for the life of the process. Entry 0, the empty name, doubles as the answer for
// unknown ids.
std::vector<std::string>& surfaceNames() {
    static std::vector<std::string> names{""};
    return names;
}
// Every live world, so a changed layer matrix reaches their existing pairs.
std::vector<PhysicsWorld*>& liveWorlds() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}
int gNextListenerId = 1;  // unique across worlds: a stale id never removes another's listener

bool inRange(int layer) { return layer >= 0 && layer < 32; }
}  // namespace

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (!inRange(a) || !inRange(b)) return;
    LayerMatrix& m = layerMatrix();
    // Writes one direction, so it is called twice: switching off 3 and 5 clears bit 5 in row 3 and
    // bit 3 in row 5. With one call the answer would depend on which object Bullet names first.
    auto set = [&](int r, int c) { m.rows[r] = collide ? (m.rows[r] | LayerMask::bit(c)) : (m.rows[r] & ~LayerMask::bit(c)); };
    set(a, b);
    set(b, a);
    for (PhysicsWorld* w : liveWorlds()) w->impl().refilterAll();
}

bool PhysicsWorld::layersCollide(int a, int b) {
    if (!inRange(a) || !inRange(b)) return false;
    return (layerMatrix().rows[a] & LayerMask::bit(b)) != 0;
}

void PhysicsWorld::resetLayerCollisions() {
    layerMatrix().reset();
    for (PhysicsWorld* w : liveWorlds()) w->impl().refilterAll();
}

int PhysicsWorld::surfaceId(std::string_view name) {
    auto& names = surfaceNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    names.emplace_back(name);
    return static_cast<int>(names.size() - 1);
}

// Ids of 0, below 0 or past the end give the empty name. The reference points into the list, which
// can move its strings when it grows, so copy the text before another surface is registered.
const std::string& PhysicsWorld::surfaceName(int id) {
    auto& names = surfaceNames();
    return id > 0 && static_cast<std::size_t>(id) < names.size() ? names[static_cast<std::size_t>(id)] : names[0];
}

// ---- access --------------------------------------------------------------------------------------

btDiscreteDynamicsWorld& bulletWorld(PhysicsWorld& world) { return world.impl().world; }

btRigidBody* bulletBody(Rigidbody& body) {
    BodyRec* rec = body.impl().rec;
    return rec && rec->inWorld ? rec->body.get() : nullptr;
}

// Finds the collider behind a Bullet object. A body's compound carries the info on its child
// shapes, so the child index picks the collider, and an index out of range falls back to child 0.
// A body without solid colliders has no children and yields its selfInfo, which stands for no
// collider. Objects with a plain shape carry the info themselves.
const ColliderInfo* colliderInfo(const btCollisionObject* object, int childIndex) {
    if (!object) return nullptr;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape && shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        if (compound->getNumChildShapes() > 0) {
            int i = childIndex >= 0 && childIndex < compound->getNumChildShapes() ? childIndex : 0;
            return static_cast<const ColliderInfo*>(compound->getChildShape(i)->getUserPointer());
        }
    }
    return static_cast<const ColliderInfo*>(object->getUserPointer());
}

// ---- the world of an engine ---------------------------------------------------------------------

namespace {
// Lives in the engine's physics stepper, so it goes with the engine; the scene listeners swap in
// a fresh world on every load.
struct WorldHolder {
    Engine* engine = nullptr;
    std::unique_ptr<PhysicsWorld> world;
    std::unique_ptr<PhysicsWorld> retired;  // the unloading scene's, until its objects are gone
    int unloadingId = 0, loadedId = 0;
    ~WorldHolder();
};
std::vector<WorldHolder*>& holders() {
    static std::vector<WorldHolder*> h;
    return h;
}
WorldHolder::~WorldHolder() { std::erase(holders(), this); }
}  // namespace

struct PhysicsAccess {
    static std::unique_ptr<PhysicsWorld> make(Engine& e) { return std::unique_ptr<PhysicsWorld>(new PhysicsWorld(e)); }
};

// Finds the engine's world, or builds its holder on first use. The stepper's lambda has the one
// lasting shared pointer to the holder, so replacing the stepper destroys the holder. It then
// takes itself out of holders(), and the next call starts anew.
PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    for (WorldHolder* h : holders())
        if (h->engine == &engine && h->world) return *h->world;
    auto holder = std::make_shared<WorldHolder>();
    holder->engine = &engine;
    holder->world = PhysicsAccess::make(engine);
    holders().push_back(holder.get());
    // The listeners outlive the holder when another stepper replaces it: they hold it weakly.
    std::weak_ptr<WorldHolder> weak = holder;
    holder->unloadingId = engine.addSceneUnloadingListener([weak, &engine](const std::string&) {
        auto h = weak.lock();
        if (!h || !h->world) return;
        // The old scene's components still point to the old world while they are torn down, so it
        // is kept aside until the load is done; of() already returns the new one. `retiring` keeps
        // removals in the old world from reporting exits and from waking bodies.
        h->retired = std::move(h->world);
        h->retired->impl().retiring = true;
        h->world = PhysicsAccess::make(engine);
    });
    holder->loadedId = engine.addSceneLoadedListener([weak](const std::string&) {
        if (auto h = weak.lock()) h->retired.reset();
    });
    PhysicsWorld& w = *holder->world;
    engine.setPhysicsStepper([holder](float dt) {
        if (holder->world) holder->world->step(dt);
    });
    return w;
}

PhysicsWorld& PhysicsWorld::current() { return of(Engine::current()); }

// Compares addresses without following the pointer, so it can be asked about a world that may
// already be gone.
bool PhysicsWorld::isLive(const PhysicsWorld* world) {
    return world && std::find(liveWorlds().begin(), liveWorlds().end(), world) != liveWorlds().end();
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(*this, engine)) {
    liveWorlds().push_back(this);
}

PhysicsWorld::~PhysicsWorld() {
    // Off the list first, then detach: the components are cut loose while the Bullet world inside
    // impl_ still exists, since detachAll() removes objects from it.
    std::erase(liveWorlds(), this);
    impl_->detachAll();
}

// ---- Impl ------------------------------------------------------------------------------------------

namespace {
struct PairFilter : btOverlapFilterCallback {
    // With this callback set, Bullet asks it in place of its own group and mask test, so the -1
    // masks given when objects are added do not decide about pairs. It has no state, so one
    // instance serves every world.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return PhysicsWorld::Impl::wantPair(a, b);
    }
};
PairFilter gPairFilter;
}  // namespace

namespace {
// Bullet keeps room for 4096 contact manifolds and 4096 collision algorithms up front by default
// (some 4 MB, every page written while chaining the free list); a scene of the game has a few
// dozen touching pairs. Past the pools Bullet allocates each one on its own, so a crowded scene
// still works.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}
}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& o, Engine& e)
    : owner(o), engine(e), config(poolSizes()), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    // Bullet then refreshes the bounds of active objects only, which is why code here that moves a
    // static or sleeping object calls updateSingleAabb() itself.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(toBt(o.gravity_));
    world.getPairCache()->setOverlapFilterCallback(&gPairFilter);
}

PhysicsWorld::Impl::~Impl() = default;

// Decides whether two objects may form a pair. The user index holds the layer, and user index 2
// the owning body's id, 0 for none. Two triggers do not meet, nor do two solids of which neither
// is dynamic. For a body the layer is that of the Rigidbody's object, not of the single collider,
// while queries test the collider's own.
bool PhysicsWorld::Impl::wantPair(const btCollisionObject* a, const btCollisionObject* b) {
    const bool trigA = !a->hasContactResponse(), trigB = !b->hasContactResponse();
    if (trigA && trigB) return false;
    const bool dynA = !a->isStaticOrKinematicObject(), dynB = !b->isStaticOrKinematicObject();
    if (!dynA && !dynB) {
        if (!trigA && !trigB) return false;
        if (a->isStaticObject() && b->isStaticObject()) return false;
    }
    // A body's own triggers and solids never meet.
    if (a->getUserIndex2() != 0 && a->getUserIndex2() == b->getUserIndex2()) return false;
    return PhysicsWorld::layersCollide(a->getUserIndex(), b->getUserIndex());
}

// Bullet asks the filter when a pair begins to overlap and then keeps the pair. Refreshing
// recreates the broadphase proxies, so overlapping pairs are asked about again under the new
// matrix.
void PhysicsWorld::Impl::refilterAll() {
    auto& objs = world.getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i) world.refreshBroadphaseProxy(objs[i]);
}

void PhysicsWorld::Impl::detachAll() {
    // Components that outlive the world (teardown order) must not reach back into it.
    for (auto& b : bodies) {
        if (b->inWorld) world.removeRigidBody(b->body.get());
        b->inWorld = false;
        if (b->rb) {
            b->rb->impl().rec = nullptr;
            b->rb->impl().world = nullptr;
        }
    }
    for (auto& c : colliders) {
        if (c->object && c->objectInWorld) world.removeCollisionObject(c->object.get());
        c->objectInWorld = false;
        if (c->info.collider) {
            c->info.collider->impl().rec = nullptr;
            c->info.collider->impl().world = nullptr;
        }
    }
    // Bullet objects go before the shapes they use.
    for (auto& b : bodies) b->body.reset();
    for (auto& c : colliders) c->object.reset();
    bodies.clear();
    colliders.clear();
}

// A binary search, valid because the list is sorted by id. The result is null when the id has left
// the world, and callers test for that.
ColliderRec* PhysicsWorld::Impl::findCollider(uint32_t id) const {
    auto it = std::lower_bound(colliders.begin(), colliders.end(), id,
                               [](const std::unique_ptr<ColliderRec>& r, uint32_t v) { return r->info.id < v; });
    return it != colliders.end() && (*it)->info.id == id ? it->get() : nullptr;
}

namespace {
Pose worldPose(const Transform& t) { return {t.position(), t.rotation()}; }

btVector3 absScale(const Transform& t) {
    Vec3 s = t.lossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// The nearest Rigidbody at or above `g` that is in `world`.
BodyRec* ownerBody(GameObject* g, const PhysicsWorld::Impl& world) {
    for (; g; g = g->transform().parent())
        for (auto& c : g->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->impl().rec && rb->impl().world == &world.owner)
                return rb->impl().rec;
    return nullptr;
}
}  // namespace

// Builds the Bullet shape with the object's scale baked in, as Bullet poses carry none; negative
// scales count as positive. `forBody` asks for a shape that can move, which turns a triangle mesh
// into its hull. On failure it returns false without making a shape, so the record must not be
// attached.
bool PhysicsWorld::Impl::buildShape(ColliderRec& rec, Collider& c, bool forBody) {
    ShapeDesc d = c.shape();
    const btVector3 s = absScale(c.transform());
    const btVector3 center = toBt(Vec3::scale(d.center, fromBt(s)));
    rec.offset = btTransform(btQuaternion::getIdentity(), center);
    const float maxS = std::max({s.x(), s.y(), s.z()});
    switch (d.kind) {
        case ShapeDesc::Box: {
            // Bullet takes half extents: size (2, 1, 4) at scale (1, 2, 1) gives (1, 1, 2).
            btVector3 h = toBt(Vec3{std::fabs(d.size.x), std::fabs(d.size.y), std::fabs(d.size.z)}) * 0.5f * s;
            rec.shape = std::make_unique<btBoxShape>(h);
            break;
        }
        // A Bullet sphere has one radius, so the largest axis scale wins: radius 0.5 at scale (1,
        // 3, 2) gives 1.5.
        case ShapeDesc::Sphere: rec.shape = std::make_unique<btSphereShape>(std::max(0.0f, d.radius) * maxS); break;
        case ShapeDesc::Capsule: {
            const int axis = std::clamp(d.direction, 0, 2);
            const float along = s[axis];
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(0.0f, d.radius) * across;
            // Bullet's capsule height is the straight part between the cap centres. Height 2 and
            // radius 0.5 along y at scale (1, 2, 1) give 2 * 2 - 2 * 0.5 = 3. When the caps alone
            // are longer than the height, this is held at 0 and the shape becomes a ball.
            const float cyl = std::max(0.0f, d.height * along - 2 * r);
            if (axis == 0) rec.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (axis == 1) rec.shape = std::make_unique<btCapsuleShape>(r, cyl);
            else rec.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            break;
        }
        case ShapeDesc::Mesh:
        case ShapeDesc::ConvexHull: {
            if (!d.mesh || d.mesh->empty() || !d.mesh->valid()) {
                Log::error("collider on " + c.gameObject().path() + ": the mesh is empty or has indices out of range");
                return false;
            }
            if (d.kind == ShapeDesc::ConvexHull || forBody) {
                auto hull = std::make_unique<btConvexHullShape>();
                // The centre goes into the points here, so the offset must return to identity
                // below or it would count twice. The false puts off the bounds, which are computed
                // once after the loop.
                for (Vec3 p : d.mesh->positions) hull->addPoint(toBt(p) * s + center, false);
                hull->recalcLocalAabb();
                hull->optimizeConvexHull();
                rec.shape = std::move(hull);
                rec.offset.setIdentity();
            } else {
                // Bullet's triangle shape reads the vertices through this object and does not copy
                // them, so the record owns both and must free the shape first.
                rec.mesh = std::make_unique<btTriangleMesh>(true, false);
                const auto& p = d.mesh->positions;
                const auto& ix = d.mesh->indices;
                // Indices left over after the last full triple are ignored.
                for (std::size_t i = 0; i + 2 < ix.size(); i += 3)
                    rec.mesh->addTriangle(toBt(p[static_cast<std::size_t>(ix[i])]) * s,
                                          toBt(p[static_cast<std::size_t>(ix[i + 1])]) * s,
                                          toBt(p[static_cast<std::size_t>(ix[i + 2])]) * s, false);
                rec.shape = std::make_unique<btBvhTriangleMeshShape>(rec.mesh.get(), true);
            }
            break;
        }
    }
    // Contacts and query hits lead back to the collider through this pointer. The record lives on
    // the heap, so its address holds when the list that owns it grows.
    rec.shape->setUserPointer(&rec.info);
    return true;
}

// Takes in an enabled collider; one that already has a record is left alone. The body is looked up
// before the shape is built, as a solid mesh on a body becomes a hull. If the shape is refused,
// the function returns before the component is linked, so the collider stays out of the world and
// its id is not used again.
void PhysicsWorld::Impl::addCollider(Collider& c) {
    Collider::Impl& ci = c.impl();
    if (ci.rec) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->info.id = nextColliderId++;
    rec->info.object = &c.gameObject();
    rec->info.collider = &c;
    rec->info.layer = c.gameObject().layer();
    rec->info.surface = c.surface;
    rec->info.surfaceId = PhysicsWorld::surfaceId(c.surface);
    rec->info.isTrigger = c.isTrigger;
    BodyRec* body = ownerBody(&c.gameObject(), *this);
    if (!buildShape(*rec, c, body != nullptr && !c.isTrigger)) return;
    ci.rec = rec.get();
    ci.world = &owner;
    ColliderRec* r = rec.get();
    colliders.push_back(std::move(rec));  // ids only grow, so the list stays sorted
    attach(*r, body);
}

// Joins a record to its body, or to the world as a static object. A solid on a body gets no object
// of its own: it becomes a compound child when the dirty body is rebuilt. A trigger has its own
// object in both cases, because contact response is a flag of the whole object and cannot differ
// between children of a compound.
void PhysicsWorld::Impl::attach(ColliderRec& r, BodyRec* body) {
    r.body = body;
    r.info.rigidbody = body ? body->rb : nullptr;
    if (body) {
        body->members.push_back(&r);
        // Sorting by id gives the compound's children the same order however the colliders came to
        // the body.
        std::sort(body->members.begin(), body->members.end(),
                  [](const ColliderRec* a, const ColliderRec* b) { return a->info.id < b->info.id; });
        body->dirty = true;
    }
    if (r.info.isTrigger || !body) {
        r.object = std::make_unique<btCollisionObject>();
        r.object->setCollisionShape(r.shape.get());
        r.object->setUserPointer(&r.info);
        r.object->setUserIndex(r.info.layer);
        r.object->setUserIndex2(body ? static_cast<int>(body->id) : 0);
        int flags = r.info.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        // A body's trigger is kinematic and not static, because wantPair() drops a pair of two
        // static objects and the trigger could then not meet static solids.
        flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        r.object->setCollisionFlags(flags);
        // Static solids are never active: the per-step bounds update skips them, and pairs of
        // a static object and a sleeping body are not tested again until the body wakes. A
        // trigger stays awake, so one switched on or moved around a parked car still sees it.
        r.object->forceActivationState(body || r.info.isTrigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        r.lastPose = worldPose(r.info.object->transform());
        r.object->setWorldTransform(toBt(r.lastPose) * r.offset);
        if (!body) {
            world.addCollisionObject(r.object.get(), static_cast<int>(LayerMask::bit(r.info.layer)), -1);
            r.objectInWorld = true;
            if (!r.info.isTrigger) wakeBodiesNear(*r.object);
        }
        // A body's trigger joins the world when the body is rebuilt, at its place on the body.
    }
}

// Takes a record off its body or out of the world but keeps the record, so that rehome() can
// attach it elsewhere. The member is erased before the rebuild, so the new compound is made
// without its shape, and only after that may the shape be freed.
void PhysicsWorld::Impl::detach(ColliderRec& r) {
    if (r.object) {
        if (r.objectInWorld) world.removeCollisionObject(r.object.get());
        r.objectInWorld = false;
        r.object.reset();
    }
    if (r.body) {
        std::erase(r.body->members, &r);
        r.body->dirty = true;
        // The old compound still holds this shape: drop it from the simulation now.
        rebuildBody(*r.body);
    }
    r.body = nullptr;
    r.info.rigidbody = nullptr;
}

// The order matters here. Bodies resting on a static solid are woken while its object still
// exists, as detach() frees it. The record is then moved out of the list but lives to the end of
// the function, because dropPairsOf() needs it to name the object that left.
void PhysicsWorld::Impl::removeCollider(Collider& c, bool notify) {
    ColliderRec* r = c.impl().rec;
    c.impl().rec = nullptr;
    c.impl().world = nullptr;
    if (!r) return;
    const uint32_t id = r->info.id;
    if (!r->body && r->object && !r->info.isTrigger && !retiring) wakeBodiesNear(*r->object);
    detach(*r);
    auto it = std::find_if(colliders.begin(), colliders.end(), [r](auto& p) { return p.get() == r; });
    std::unique_ptr<ColliderRec> doomed = std::move(*it);
    colliders.erase(it);
    dropPairsOf(id, notify && !retiring, doomed.get());
}

void PhysicsWorld::Impl::dropCollider(Collider& c) {
    // Teardown (the component is deleted without being disabled): objects around it may be half
    // gone, so touch nothing but this record; its body is rebuilt before it is used again.
    ColliderRec* r = c.impl().rec;
    c.impl().rec = nullptr;
    c.impl().world = nullptr;
    if (!r) return;
    if (r->object && r->objectInWorld) world.removeCollisionObject(r->object.get());
    if (r->body) {
        std::erase(r->body->members, r);
        r->body->dirty = true;
    }
    const uint32_t id = r->info.id;
    std::erase_if(colliders, [r](auto& p) { return p.get() == r; });
    // The pairs go silently: no exit is queued and no neighbour is woken.
    std::erase_if(touching, [id](const TouchPair& p) { return p.a == id || p.b == id; });
}

// Teardown of a body whose colliders may outlive it. Their records stay in the list with their ids
// and touching pairs, so a collider that flush() places again while it still touches something
// causes no exit followed by an enter.
void PhysicsWorld::Impl::dropBody(Rigidbody& rb) {
    BodyRec* b = rb.impl().rec;
    rb.impl().rec = nullptr;
    rb.impl().world = nullptr;
    if (!b) return;
    if (b->inWorld) world.removeRigidBody(b->body.get());
    for (ColliderRec* r : b->members) {
        if (r->object && r->objectInWorld) world.removeCollisionObject(r->object.get());
        r->objectInWorld = false;
        r->object.reset();
        r->body = nullptr;
        r->info.rigidbody = nullptr;
        r->orphan = true;  // placed again (static or on another body) before the next step
    }
    std::erase_if(bodies, [b](auto& p) { return p.get() == b; });
}

void PhysicsWorld::Impl::rehome(GameObject& root) {
    // Colliders at or below `root` whose owning body changed.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (auto& comp : g->components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->impl().rec && c->impl().world == &owner) {
                ColliderRec& r = *c->impl().rec;
                // Asking for the nearest body leaves colliders under a nested Rigidbody alone, as
                // their owner is still the same.
                BodyRec* now = ownerBody(g, *this);
                if (now == r.body) continue;
                detach(r);
                // The shape is built again as well, since a mesh that was static triangles must
                // become a hull on a body. It goes before the mesh it reads from.
                r.shape.reset();
                r.mesh.reset();
                if (!buildShape(r, *c, now != nullptr && !r.info.isTrigger)) continue;
                attach(r, now);
            }
        for (GameObject* child : g->transform().children()) stack.push_back(child);
    }
}

// The record must be linked and listed before rehome() runs, because ownerBody() recognises a body
// by its component's link. Colliders below then move from static, or from a body further up, to
// this one. The rebuild at the end puts the body into the world with them and replaces the
// placeholder mass and inertia given to Bullet here.
void PhysicsWorld::Impl::addBody(Rigidbody& rb) {
    Rigidbody::Impl& ri = rb.impl();
    if (ri.rec) return;
    auto rec = std::make_unique<BodyRec>();
    rec->id = nextBodyId++;
    rec->rb = &rb;
    rec->selfInfo.object = &rb.gameObject();
    rec->selfInfo.rigidbody = &rb;
    rec->selfInfo.layer = rb.gameObject().layer();
    rec->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, rec->compound.get(), btVector3(1, 1, 1));
    rec->body = std::make_unique<btRigidBody>(info);
    rec->body->setUserPointer(&rec->selfInfo);
    rec->cur = rec->prev = worldPose(rb.transform());
    rec->dirty = true;
    ri.rec = rec.get();
    ri.world = &owner;
    bodies.push_back(std::move(rec));
    rehome(rb.gameObject());
    rebuildBody(*ri.rec);
}

void PhysicsWorld::Impl::removeBody(Rigidbody& rb) {
    BodyRec* b = rb.impl().rec;
    if (!b) return;
    if (b->inWorld) {
        btRigidBody* body = b->body.get();
        // Saved so that a body enabled again goes on as it left: rebuildBody() starts from these
        // values when the body is not in the world.
        rb.impl().pendingVelocity = fromBt(body->getLinearVelocity());
        rb.impl().pendingAngular = fromBt(body->getAngularVelocity());
        world.removeRigidBody(body);
        b->inWorld = false;
    }
    // Cleared before the colliders look for a new owner, so that ownerBody() passes over this
    // component and finds one further up, or none.
    rb.impl().rec = nullptr;
    rb.impl().world = nullptr;
    // Its colliders go static or to a body further up.
    std::vector<ColliderRec*> members = b->members;
    for (ColliderRec* r : members) {
        if (r->object && r->objectInWorld) world.removeCollisionObject(r->object.get());
        r->objectInWorld = false;
        r->object.reset();
        r->body = nullptr;
    }
    b->members.clear();
    for (ColliderRec* r : members) {
        Collider& c = *r->info.collider;
        r->shape.reset();
        r->mesh.reset();
        if (buildShape(*r, c, false)) attach(*r, ownerBody(&c.gameObject(), *this));
    }
    auto it = std::find_if(bodies.begin(), bodies.end(), [b](auto& p) { return p.get() == b; });
    bodies.erase(it);
}

// Makes the Bullet body anew from the component's fields and its members. The body leaves the
// world for the change, so that its cached pairs go and it is filtered afresh when added again.
// Its velocity is carried over, while forces gathered in Bullet are cleared.
void PhysicsWorld::Impl::rebuildBody(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody* body = b.body.get();
    btVector3 lv = toBt(rb.impl().pendingVelocity), av = toBt(rb.impl().pendingAngular);
    if (b.inWorld) {
        lv = body->getLinearVelocity();
        av = body->getAngularVelocity();
        world.removeRigidBody(body);
        b.inWorld = false;
    }
    for (ColliderRec* r : b.members)
        if (r->object && r->objectInWorld) {
            world.removeCollisionObject(r->object.get());
            r->objectInWorld = false;
        }

    const Pose objPose = worldPose(rb.transform());
    b.com = btTransform(btQuaternion::getIdentity(), toBt(rb.centerOfMass));
    // Bullet puts a body's origin at its centre of mass, so the frame is shifted from the object's
    // pose. With the object unrotated at (0, 1, 0) and centerOfMass (0, -0.3, 0), the frame sits
    // at (0, 0.7, 0), and a collider centred on the object is at (0, 0.3, 0) in it.
    const btTransform frame = toBt(objPose) * b.com;
    const btTransform toLocal = frame.inverse();
    auto fresh = std::make_unique<btCompoundShape>();
    int child = 0;
    for (ColliderRec* r : b.members) {
        r->local = toLocal * (toBt(worldPose(r->info.object->transform())) * r->offset);
        if (r->info.isTrigger) continue;
        fresh->addChildShape(r->local, r->shape.get());
        r->childIndex = child++;
    }
    // The body is pointed at the new compound before the assignment below destroys the old one.
    body->setCollisionShape(fresh.get());
    b.compound = std::move(fresh);

    b.applied = Applied::of(rb);
    const bool kinematic = rb.isKinematic;
    // Mass 0 means immovable to Bullet, so a dynamic body given a mass of 0 or less is held at a
    // tiny positive value.
    const float mass = kinematic ? 0.0f : std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
        else inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a 0.5 m ball, for a body without colliders
    }
    int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    // Without this flag, adding the body to the Bullet world would overwrite its own zero gravity
    // with the world's.
    int bodyFlags = body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!rb.useGravity || kinematic) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
    body->setFlags(bodyFlags);
    body->setMassProps(mass, inertia);
    // Must follow setMassProps(), as Bullet stores gravity as a force, acceleration times mass.
    body->setGravity(rb.useGravity && !kinematic ? toBt(owner.gravity_) : btVector3(0, 0, 0));
    body->updateInertiaTensor();
    applyCheapParams(b);
    body->setWorldTransform(frame);
    body->setInterpolationWorldTransform(frame);
    body->setLinearVelocity(kinematic ? btVector3(0, 0, 0) : lv);
    body->setAngularVelocity(kinematic ? btVector3(0, 0, 0) : av);
    body->setInterpolationLinearVelocity(body->getLinearVelocity());
    body->setInterpolationAngularVelocity(body->getAngularVelocity());
    body->clearForces();
    const ColliderRec* first = nullptr;
    for (ColliderRec* r : b.members)
        if (!r->info.isTrigger) {
            first = r;
            break;
        }
    b.selfInfo.layer = rb.gameObject().layer();
    body->setUserPointer(first ? const_cast<ColliderInfo*>(&first->info) : &b.selfInfo);
    body->setUserIndex(b.selfInfo.layer);
    body->setUserIndex2(static_cast<int>(b.id));
    world.addRigidBody(body, static_cast<int>(LayerMask::bit(b.selfInfo.layer)), -1);
    body->forceActivationState(kinematic || !rb.canSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body->activate(true);
    b.inWorld = true;
    for (ColliderRec* r : b.members)
        if (r->object) {
            // Trigger objects are placed from the new frame and join the world only now. They
            // carry the body's id, by which wantPair() keeps them apart from the body's own
            // solids.
            r->object->setWorldTransform(frame * r->local);
            r->object->setUserIndex2(static_cast<int>(b.id));
            world.addCollisionObject(r->object.get(), static_cast<int>(LayerMask::bit(r->info.layer)), -1);
            r->objectInWorld = true;
        }
    b.cur = objPose;
    // Only the first placing sets the previous pose; a later rebuild keeps the one from the last
    // step.
    if (!b.havePose) b.prev = objPose;
    b.havePose = true;
    b.lastWritten = objPose;
    b.dirty = false;
}

// Settings that Bullet accepts while the body stays in the world, held to usable ranges. The
// snapshot takes the raw fields and not the clamped values: a drag of 3 acts as 1 but is stored as
// 3, so it does not look changed at each flush.
void PhysicsWorld::Impl::applyCheapParams(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody* body = b.body.get();
    body->setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angularDrag, 0.0f, 1.0f));
    body->setSleepingThresholds(std::max(0.0f, rb.sleepLinearThreshold), std::max(0.0f, rb.sleepAngularThreshold));
    body->setCcdMotionThreshold(std::max(0.0f, rb.ccdMotionThreshold));
    body->setCcdSweptSphereRadius(std::max(0.0f, rb.ccdSweptSphereRadius));
    body->setFriction(std::max(0.0f, rb.friction));
    body->setRestitution(std::clamp(rb.restitution, 0.0f, 1.0f));
    b.applied = Applied::of(rb);
}

Applied Applied::of(const Rigidbody& rb) {
    return {rb.mass, rb.centerOfMass, rb.isKinematic, rb.useGravity, rb.canSleep, rb.gameObject().layer(),
            rb.drag, rb.angularDrag, rb.sleepLinearThreshold, rb.sleepAngularThreshold, rb.ccdMotionThreshold,
            rb.ccdSweptSphereRadius, rb.friction, rb.restitution};
}

// Fields that alter mass, frame, flags or filtering need a full rebuild; a difference in the
// others goes to applyCheapParams(). The layer belongs here because rebuilding adds the body again
// under its new layer and has its pairs filtered anew.
bool Applied::needsRebuild(const Applied& o) const {
    return mass != o.mass || !(centerOfMass == o.centerOfMass) || kinematic != o.kinematic ||
           useGravity != o.useGravity || canSleep != o.canSleep || layer != o.layer;
}

// ---- before and after a step -------------------------------------------------------------------

void PhysicsWorld::Impl::flush() {
    // Orphans come first: attaching one to a body marks that body dirty, and the loop below then
    // rebuilds it in the same pass.
    for (auto& c : colliders)
        if (c->orphan) {
            c->orphan = false;
            Collider& col = *c->info.collider;
            c->shape.reset();
            c->mesh.reset();
            BodyRec* body = ownerBody(&col.gameObject(), *this);
            if (buildShape(*c, col, body != nullptr && !c->info.isTrigger)) attach(*c, body);
        }
    for (auto& b : bodies) {
        Applied now = Applied::of(*b->rb);
        if (now.needsRebuild(b->applied)) b->dirty = true;
        else if (!(now == b->applied)) applyCheapParams(*b);
        if (b->dirty) rebuildBody(*b);
    }
}

void PhysicsWorld::Impl::readTransforms() {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        btRigidBody* body = b.body.get();
        b.kinMoving = false;
        const Pose now = worldPose(b.rb->transform());
        // A pose that differs from the one last written was set by other code. For a kinematic
        // body it is a target to travel to over the substeps, for a dynamic one a jump. Starting
        // from `cur` makes the path begin where the last step ended.
        if (b.rb->isKinematic) {
            b.kinStart = b.cur;
            if (!(now == b.lastWritten)) {
                b.kinTarget = now;
                b.kinMoving = true;
            }
        } else if (!(now == b.lastWritten)) {
            // Moved by code: a teleport.
            teleport(b, now);
        }
        followMovedMembers(b, now);
        // Kept for track(): the solver changes velocities during the step, and an impact speed
        // must come from before it. They are read after a possible teleport, so the centre matches
        // the place the step starts from.
        b.preLinear = body->getLinearVelocity();
        b.preAngular = body->getAngularVelocity();
        b.preCenter = body->getWorldTransform().getOrigin();
    }
    for (auto& cp : colliders) {
        ColliderRec& r = *cp;
        // Members of bodies were handled above. What remains here are static colliders and
        // triggers without a body.
        if (r.body || !r.object) continue;
        const Pose now = worldPose(r.info.object->transform());
        if (now == r.lastPose) continue;
        r.lastPose = now;
        if (!r.info.isTrigger) wakeBodiesNear(*r.object);  // what rested on it, where it was
        r.object->setWorldTransform(toBt(now) * r.offset);
        world.updateSingleAabb(r.object.get());
        if (!r.info.isTrigger) wakeBodiesNear(*r.object);  // and what it now runs into
    }
}

void PhysicsWorld::Impl::followMovedMembers(BodyRec& b, const Pose& objPose) {
    // A collider on a child of the body that code moved within the body (a part swung out, a
    // trigger slid along the car) takes its new place on the body; the body's mass stays as it was.
    const btTransform toLocal = (toBt(objPose) * b.com).inverse();
    // Poses far from the origin carry float noise of their own: only a real move counts.
    const float tolerance = 1e-4f + 1e-6f * objPose.position.length();
    bool solidMoved = false;
    for (ColliderRec* r : b.members) {
        const btTransform local = toLocal * (toBt(worldPose(r->info.object->transform())) * r->offset);
        float change = (local.getOrigin() - r->local.getOrigin()).length();
        for (int i = 0; i < 3; ++i)
            change = std::max(change, static_cast<float>((local.getBasis().getColumn(i) - r->local.getBasis().getColumn(i)).length()));
        // The axes were compared as well as the centre, so a pure turn is noticed. The limit is
        // 0.0001 m at the origin and 0.0011 m at 1000 m from it.
        if (change <= tolerance) continue;
        r->local = local;
        if (r->object) {
            r->object->setWorldTransform(b.body->getWorldTransform() * local);
            if (r->objectInWorld) world.updateSingleAabb(r->object.get());
        } else if (r->childIndex >= 0 && r->childIndex < b.compound->getNumChildShapes()) {
            // The false puts off the compound's bounds, which are computed once after the loop
            // however many children moved.
            b.compound->updateChildTransform(r->childIndex, local, false);
            solidMoved = true;
        }
    }
    if (!solidMoved) return;
    b.compound->recalculateLocalAabb();
    if (b.inWorld) {
        world.updateSingleAabb(b.body.get());
        b.body->activate(true);
    }
}

void PhysicsWorld::Impl::wakeBodiesNear(const btCollisionObject& ground) {
    // Bullet wakes no one when static ground moves or goes: a body asleep on it (a parked car
    // on its wheels, which stand up to a metre above the ground) would hang in the air.
    constexpr float kReach = 1.0f;
    btVector3 lo, hi;
    ground.getCollisionShape()->getAabb(ground.getWorldTransform(), lo, hi);
    // Ground whose top is at y = 0 reaches up to y = 1 here, so a sleeping body whose underside is
    // at 0.6 overlaps the box and is woken.
    lo -= btVector3(kReach, kReach, kReach);
    hi += btVector3(kReach, kReach, kReach);
    for (auto& b : bodies) {
        btRigidBody* body = b->body.get();
        if (!b->inWorld || b->rb->isKinematic || body->isActive()) continue;
        btVector3 bl, bh;
        body->getAabb(bl, bh);
        if (TestAabbAgainstAabb2(lo, hi, bl, bh)) body->activate(true);
    }
}

// Puts a body at a pose without a path to it; its velocity is kept. Setting prev and cur alike
// leaves nothing to interpolate across the jump, and lastWritten stops the next step from taking
// the same pose for another move.
void PhysicsWorld::Impl::teleport(BodyRec& b, const Pose& p) {
    btRigidBody* body = b.body.get();
    const btTransform frame = toBt(p) * b.com;
    body->setWorldTransform(frame);
    body->setInterpolationWorldTransform(frame);
    if (b.inWorld) {
        world.updateSingleAabb(body);
        body->activate(true);
    }
    b.prev = b.cur = p;
    b.lastWritten = p;
    for (ColliderRec* r : b.members)
        if (r->object) {
            r->object->setWorldTransform(frame * r->local);
            if (r->objectInWorld) world.updateSingleAabb(r->object.get());
        }
}

void PhysicsWorld::Impl::placeForSubstep(int i, int n) {
    // With 4 substeps t runs 0.25, 0.5, 0.75, 1. A kinematic body on its way from x = 0 to x = 2
    // stands at 0.5, 1, 1.5 and 2, and so is at its target when the last substep runs.
    const float t = static_cast<float>(i + 1) / static_cast<float>(n);
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        btRigidBody* body = b.body.get();
        if (b.rb->isKinematic && b.kinMoving) {
            Pose p{Vec3::lerp(b.kinStart.position, b.kinTarget.position, t),
                   Quat::slerp(b.kinStart.rotation, b.kinTarget.rotation, t)};
            body->setWorldTransform(toBt(p) * b.com);
        }
        // Bullet does not move a body's triggers along with it, so they are set to the body's
        // place before the substep looks for contacts.
        for (ColliderRec* r : b.members)
            if (r->object) r->object->setWorldTransform(body->getWorldTransform() * r->local);
        b.subStart = body->getWorldTransform().getOrigin();
        Rigidbody::Impl& ri = b.rb->impl();
        if (!b.rb->isKinematic && (ri.force.sqrLength() > 0 || ri.torque.sqrLength() > 0)) {
            // Bullet clears applied forces at the end of stepSimulation(), so the component's
            // force is given again for each substep. writeTransforms() resets it once the whole
            // step is done.
            body->applyCentralForce(toBt(ri.force));
            body->applyTorque(toBt(ri.torque));
            body->activate();
        }
    }
}

void PhysicsWorld::Impl::writeTransforms() {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        Rigidbody::Impl& ri = b.rb->impl();
        ri.force = {};
        ri.torque = {};
        // Comes before the skip for sleeping bodies, so that a body asleep gets equal prev and cur
        // and stands still between steps.
        b.prev = b.cur;
        if (b.rb->isKinematic) {
            if (b.kinMoving) b.cur = b.kinTarget;
            // The transform is left as code set it. Remembering it means that only a new change
            // counts as movement in the next step.
            b.lastWritten = worldPose(b.rb->transform());
            continue;
        }
        btRigidBody* body = b.body.get();
        if (!body->isActive()) continue;
        // Undoes the shift to the centre of mass: a frame at (0, 0.7, 0) with centerOfMass (0,
        // -0.3, 0) gives the object (0, 1, 0) again.
        const btTransform objT = body->getWorldTransform() * b.com.inverse();
        const Pose p = fromBt(objT);
        b.cur = p;
        Transform& t = b.rb->transform();
        t.setPosition(p.position);
        t.setRotation(p.rotation);
        b.lastWritten = worldPose(t);  // as the transform holds it, after its own rounding
    }
    // A separate pass once the bodies have their last poses, so that track() and later steps find
    // triggers where their bodies ended.
    for (auto& bp : bodies)
        for (ColliderRec* r : bp->members)
            if (r->object) r->object->setWorldTransform(bp->body->getWorldTransform() * r->local);
}

namespace {
// The sweep of a fast body: anything it would collide with, approached head on.
struct CcdSweep : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* me;
    btVector3 motion;
    CcdSweep(const btVector3& a, const btVector3& b, const btCollisionObject* self)
        : ClosestConvexResultCallback(a, b), me(self), motion(b - a) {}
    // Triggers are left out, as they must not stop a body, and so is whatever wantPair() would
    // keep from colliding with it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != me && o->hasContactResponse() && PhysicsWorld::Impl::wantPair(me, o);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitNormalLocal.dot(motion) >= 0) return 1;  // moving away from it
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};
}  // namespace

void PhysicsWorld::Impl::sweepFastBodies() {
    // Bullet sweeps only bodies of a single convex shape; ours are compounds, so the guard
    // against passing through thin walls is done here, the same way: a body that moved further
    // than its threshold in this step is swept as a sphere and put back where it first touched.
    // The next step's contacts then stop it.
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        const Rigidbody& rb = *b.rb;
        if (!b.inWorld || rb.isKinematic || !(rb.ccdMotionThreshold > 0)) continue;
        btRigidBody* body = b.body.get();
        const btVector3 from = b.subStart, to = body->getWorldTransform().getOrigin();
        // Squares are compared to save a root. With a threshold of 0.5 a move of 0.8 gives 0.64 >
        // 0.25 and is swept, while one of 0.4 gives 0.16 and is not.
        if ((to - from).length2() <= rb.ccdMotionThreshold * rb.ccdMotionThreshold) continue;
        btSphereShape sphere(rb.ccdSweptSphereRadius > 0 ? rb.ccdSweptSphereRadius : rb.ccdMotionThreshold * 0.5f);
        const btQuaternion q = btQuaternion::getIdentity();
        CcdSweep cb(from, to, body);
        world.convexSweepTest(&sphere, btTransform(q, from), btTransform(q, to), cb, world.getDispatchInfo().m_allowedCcdPenetration);
        if (!cb.hasHit()) continue;
        btTransform t = body->getWorldTransform();
        // A first touch at fraction 0.25 of a 0.8 m move puts the centre 0.2 m from the start.
        // Rotation and velocity stay as the substep left them.
        t.setOrigin(from.lerp(to, cb.m_closestHitFraction));
        body->setWorldTransform(t);
        body->setInterpolationWorldTransform(t);
        world.updateSingleAabb(body);
    }
}

// ---- contacts ---------------------------------------------------------------------------------

namespace {
constexpr float kStayDistance = 0.02f;  // a touching pair stays so until its points are this far apart

// Keeps the smallest distance among the points a pair test reports. With no points it stays at the
// largest float, which then fails the comparison with kStayDistance.
struct TouchTest : btCollisionWorld::ContactResultCallback {
    float minDistance = std::numeric_limits<float>::max();
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        minDistance = std::min(minDistance, static_cast<float>(cp.getDistance()));
        return 0;
    }
};

bool isCompound(const btCollisionObject* o) { return o->getCollisionShape()->isCompound(); }
const btVector3 kZero(0, 0, 0);
}  // namespace

void PhysicsWorld::Impl::note(std::vector<Candidate>& out, const ColliderInfo* a, const ColliderInfo* b,
                              float distance, bool trigger, const btVector3& pointOnB, const btVector3& normalOnB,
                              bool aIsBody0) {
    // A missing info or an id of 0 names no collider, and a collider does not pair with itself.
    if (!a || !b || a->id == 0 || b->id == 0 || a->id == b->id) return;
    Candidate c;
    c.trigger = trigger;
    c.distance = distance;
    c.point = fromBt(pointOnB);
    // The normal on B points from B towards A (body0); make it the push on the lower id.
    Vec3 n = fromBt(normalOnB);
    // Say body0 has id 9, the other id 4, and the normal is (0, 1, 0), towards body0. The pair is
    // stored as (4, 9), and the push on 4 is (0, -1, 0).
    if (a->id < b->id) {
        c.a = a->id;
        c.b = b->id;
        c.normal = aIsBody0 ? n : -n;
    } else {
        c.a = b->id;
        c.b = a->id;
        c.normal = aIsBody0 ? -n : n;
    }
    out.push_back(c);
}

// Turns the manifolds that the last substep left into enter and exit events. Contacts become
// candidates, sorting brings them into pair order, and a walk alongside `touching`, which has the
// same order, tells new pairs from old. Both lists must stay sorted for that walk and for
// set_difference.
void PhysicsWorld::Impl::track() {
    std::vector<Candidate> found;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Bullet keeps a manifold for a pair whose bounds overlap, and it has no points while the
        // shapes are apart.
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        if (trigger) {
            const bool zeroIsTrigger = !o0->hasContactResponse();
            const btCollisionObject* t = zeroIsTrigger ? o0 : o1;
            const btCollisionObject* other = zeroIsTrigger ? o1 : o0;
            const ColliderInfo* ti = colliderInfo(t);
            auto* compound = isCompound(other) ? static_cast<const btCompoundShape*>(other->getCollisionShape()) : nullptr;
            if (compound && compound->getNumChildShapes() > 1) {
                // One manifold holds at most four points for all children: test each child.
                for (int k = 0; k < compound->getNumChildShapes(); ++k) {
                    // A bare object borrows the child's shape and stands at the child's place in
                    // the world. It is used for this test and not added to the world.
                    btCollisionObject part;
                    part.setCollisionShape(const_cast<btCollisionShape*>(compound->getChildShape(k)));
                    part.setWorldTransform(other->getWorldTransform() * compound->getChildTransform(k));
                    TouchTest test;
                    test.m_closestDistanceThreshold = kStayDistance;
                    world.contactPairTest(&part, const_cast<btCollisionObject*>(t), test);
                    if (test.minDistance <= kStayDistance)
                        note(found, ti, colliderInfo(other, k), test.minDistance, true, kZero, kZero, true);
                }
            } else {
                float d = std::numeric_limits<float>::max();
                for (int p = 0; p < points; ++p) d = std::min(d, static_cast<float>(m->getContactPoint(p).getDistance()));
                note(found, ti, colliderInfo(other), d, true, kZero, kZero, true);
            }
            continue;
        }
        const bool c0 = isCompound(o0), c1 = isCompound(o1);
        // In a compound the point's index names the child. For a triangle mesh the same field is a
        // triangle number, so shapes that are not compounds pass -1.
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            note(found, colliderInfo(o0, c0 ? pt.m_index0 : -1), colliderInfo(o1, c1 ? pt.m_index1 : -1),
                 pt.getDistance(), false, pt.getPositionWorldOnB(), pt.m_normalWorldOnB, true);
        }
    }
    // One entry per collider pair: the deepest point.
    std::sort(found.begin(), found.end(), [](const Candidate& x, const Candidate& y) {
        if (x.a != y.a) return x.a < y.a;
        if (x.b != y.b) return x.b < y.b;
        return x.distance < y.distance;
    });
    std::vector<TouchPair> next;
    next.reserve(found.size());
    std::vector<const Candidate*> entered;
    // A cursor into `touching`. It moves forward only, because both lists rise by key.
    std::size_t old = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Candidate& c = found[i];
        // Within a pair the smallest distance sorts first, so later entries for the same pair are
        // skipped.
        if (i > 0 && found[i - 1].a == c.a && found[i - 1].b == c.b) continue;
        while (old < touching.size() && touching[old].key() < TouchPair{c.a, c.b, false}.key()) ++old;
        const bool was = old < touching.size() && touching[old].a == c.a && touching[old].b == c.b;
        // Entering needs real contact, while staying allows a gap. At 0.01 m a pair is kept if it
        // touched in the last step but is not begun, and at 0.03 m it ends. This keeps a body that
        // trembles on a surface from sending enters and exits by turns.
        if (c.distance <= 0 || (was && c.distance <= kStayDistance)) {
            next.push_back({c.a, c.b, c.trigger});
            if (!was) entered.push_back(&c);
        }
    }
    // Leaves first (in pair order), then enters (in pair order).
    std::vector<TouchPair> left;
    std::set_difference(touching.begin(), touching.end(), next.begin(), next.end(), std::back_inserter(left),
                        [](const TouchPair& x, const TouchPair& y) { return x.key() < y.key(); });
    // The pairs that ended had to be worked out before this line replaces the old list.
    touching = std::move(next);
    for (const TouchPair& p : left) {
        ColliderRec* a = findCollider(p.a);
        ColliderRec* b = findCollider(p.b);
        if (!a || !b) continue;
        if (p.trigger)
            engine.queueTriggerExit(a->info.object, b->info.object);
        else
            engine.queueCollisionExit(a->info.object, b->info.object);
    }
    for (const Candidate* c : entered) {
        ColliderRec* a = findCollider(c->a);
        ColliderRec* b = findCollider(c->b);
        if (!a || !b) continue;
        if (c->trigger) {
            engine.queueTriggerEnter(a->info.object, b->info.object);
            continue;
        }
        Collision col;
        col.point = c->point;
        col.normal = c->normal;
        // The velocity of the lower id as seen from the higher, at the contact point. A body
        // moving at (0, 0, 20) into a static collider with a higher id gives (0, 0, 20), as a side
        // without a body counts as still.
        col.relativeVelocity = preStepVelocity(a->body, c->point) - preStepVelocity(b->body, c->point);
        engine.queueCollisionEnter(a->info.object, b->info.object, col);
    }
}

// Velocity of a point fixed to the body: the linear part plus spin cross arm. A body that only
// turns at 2 rad/s about y, with the point 1 m along x from its centre, gives (0, 2, 0) x (1, 0,
// 0) = (0, 0, -2).
Vec3 PhysicsWorld::Impl::preStepVelocity(const BodyRec* b, Vec3 point) const {
    if (!b) return {};
    const btVector3 r = toBt(point) - b->preCenter;
    return fromBt(b->preLinear + b->preAngular.cross(r));
}

// Removes a departing collider's pairs and, when asked, tells both sides. `leaving` is passed in
// because the record is already out of the list, where findCollider() would not find it. Exits are
// collected before the pairs are erased and sent afterwards, so handlers run when `touching` no
// longer holds them.
void PhysicsWorld::Impl::dropPairsOf(uint32_t id, bool notify, ColliderRec* leaving) {
    struct Exit {
        Ref<GameObject> a, b;
        bool trigger;
    };
    std::vector<Exit> exits;
    for (const TouchPair& p : touching) {
        if (p.a != id && p.b != id) continue;
        if (!notify) continue;
        ColliderRec* other = findCollider(p.a == id ? p.b : p.a);
        if (!other || !leaving) continue;
        GameObject* la = p.a == id ? leaving->info.object : other->info.object;
        GameObject* lb = p.a == id ? other->info.object : leaving->info.object;
        exits.push_back({la, lb, p.trigger});
    }
    std::erase_if(touching, [id](const TouchPair& p) { return p.a == id || p.b == id; });
    if (engine.deliveringContacts()) {
        // Switched off by a contact handler: the step's enters still being told come first.
        for (const Exit& e : exits) {
            if (e.trigger)
                engine.queueTriggerExit(e.a.get(), e.b.get());
            else
                engine.queueCollisionExit(e.a.get(), e.b.get());
        }
        return;
    }
    // Told at once, while both objects still exist (a destroyed one is gone by the next step).
    auto deliver = [](GameObject* self, GameObject* other, bool trigger) {
        // An earlier handler can destroy or switch off either object, so this is tested for each
        // delivery. The loop tests again for each component and reads the list's size afresh, as a
        // handler may change that too.
        if (!self || !other || !self->activeInHierarchy() || self->isDestroyed()) return;
        for (std::size_t i = 0; i < self->components().size(); ++i) {
            Component* c = self->components()[i].get();
            if (c->isDestroyed() || !self->activeInHierarchy()) continue;
            if (trigger) {
                c->onTriggerExit({other});
            } else {
                Collision col;
                col.other = other;
                c->onCollisionExit(col);
            }
        }
    };
    for (const Exit& e : exits) {
        deliver(e.a.get(), e.b.get(), e.trigger);
        deliver(e.b.get(), e.a.get(), e.trigger);
    }
}

// ---- stepping -----------------------------------------------------------------------------------

void PhysicsWorld::step(float dt) {
    // A step of zero length or less does nothing: it is not counted, and forces already given wait
    // for the next one.
    if (dt <= 0) return;
    Impl& w = *impl_;
    // Settings come before transforms. A rebuild takes the object's current pose and notes it as
    // written, so readTransforms() does not then teleport a dynamic body to the same place.
    w.flush();
    w.readTransforms();
    const int n = substeps_;
    const float h = dt / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        w.placeForSubstep(i, n);
        w.callListeners(true, h);
        // With 0 as its substep limit Bullet runs one step of length h and carries no remainder
        // over. A dt of 0.02 with 4 substeps gives h = 0.005.
        w.world.stepSimulation(h, 0, h);
        w.sweepFastBodies();
        w.callListeners(false, h);
    }
    // Poses go out before contacts are tracked, because this call also sets triggers to their
    // final places, where track() tests them.
    w.writeTransforms();
    w.track();
    ++stepCount_;
}

// The lower bound matters, since step() divides by this number.
void PhysicsWorld::setSubsteps(int n) { substeps_ = std::clamp(n, 1, 16); }

void PhysicsWorld::setGravity(Vec3 g) {
    gravity_ = g;
    impl_->world.setGravity(toBt(g));
    // Bullet passes new gravity on to bodies that are awake, so the loop also sets it on sleeping
    // ones and wakes them to feel it.
    for (auto& b : impl_->bodies)
        if (b->rb->useGravity && !b->rb->isKinematic) {
            b->body->setGravity(toBt(g));
            b->body->activate();
        }
}

// A listener removed during a pass is only marked with id 0, because erasing it would shift the
// entries under the running loop. The depth counter covers a pass started inside another, and the
// outermost one sweeps out the marked entries.
void PhysicsWorld::Impl::callListeners(bool pre, float h) {
    ++listenerDepth;
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        auto& fn = pre ? listeners[i].pre : listeners[i].post;
        if (listeners[i].id != 0 && fn) fn(h);
    }
    if (--listenerDepth == 0) std::erase_if(listeners, [](const Listener& l) { return l.id == 0; });
}

int PhysicsWorld::addStepListener(std::function<void(float)> preStep, std::function<void(float)> postStep) {
    const int id = gNextListenerId++;
    impl_->listeners.push_back({id, std::move(preStep), std::move(postStep)});
    return id;
}

void PhysicsWorld::removeStepListener(int id) {
    for (auto& l : impl_->listeners)
        if (l.id == id) l.id = 0;  // erased once no pass is running over the list
    if (impl_->listenerDepth == 0) std::erase_if(impl_->listeners, [](const Impl::Listener& l) { return l.id == 0; });
}

double PhysicsWorld::interpolationAlpha() const { return engine_.fixedStepAlpha(); }

std::size_t PhysicsWorld::bodyCount() const {
    return static_cast<std::size_t>(std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](auto& b) { return b->inWorld; }));
}
std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::touchingPairCount() const { return impl_->touching.size(); }

// ---- queries --------------------------------------------------------------------------------------

namespace {
// Tells whether a query may report a collider. The layer tested is the collider's own, so the mask
// can tell apart parts of one body that lie on different layers. `ignoreRoot` leaves out that
// object and what hangs below it, which lets a vehicle's rays pass through the vehicle itself.
bool accepted(const ColliderInfo* info, uint32_t mask, const GameObject* ignoreRoot) {
    if (!info || info->id == 0 || info->isTrigger) return false;
    if ((LayerMask::bit(info->layer) & mask) == 0) return false;
    if (ignoreRoot && (info->object == ignoreRoot || info->object->transform().isChildOf(*ignoreRoot))) return false;
    return true;
}

// For a compound Bullet reports the child index in m_triangleIndex. For a static mesh the same
// field is a triangle number, so -1 is returned and the info comes from the object.
int childOf(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* s) {
    return o->getCollisionShape()->isCompound() && s ? s->m_triangleIndex : -1;
}

struct RayFilter : btCollisionWorld::ClosestRayResultCallback {
    uint32_t mask;
    const GameObject* ignore;
    const ColliderInfo* info = nullptr;
    RayFilter(const btVector3& a, const btVector3& b, uint32_t m, const GameObject* ig)
        : ClosestRayResultCallback(a, b), mask(m), ignore(ig) {
        // The default convex ray test is centimetres off against large boxes; this one is exact.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return static_cast<const btCollisionObject*>(proxy->m_clientObject)->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ColliderInfo* i = colliderInfo(r.m_collisionObject, childOf(r.m_collisionObject, r.m_localShapeInfo));
        // Returning the current fraction leaves the search as it was, so a rejected collider does
        // not hide one behind it.
        if (!accepted(i, mask, ignore)) return m_closestHitFraction;
        // Set together with the stored hit, so that at the end it names the collider of the
        // closest one.
        info = i;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// The same filter for a swept shape. needsCollision() replaces Bullet's group test and lets solids
// through; the mask is applied in addSingleResult(), where the child of a compound is known.
struct SweepFilter : btCollisionWorld::ClosestConvexResultCallback {
    uint32_t mask;
    const GameObject* ignore;
    const ColliderInfo* info = nullptr;
    SweepFilter(const btVector3& a, const btVector3& b, uint32_t m, const GameObject* ig)
        : ClosestConvexResultCallback(a, b), mask(m), ignore(ig) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return static_cast<const btCollisionObject*>(proxy->m_clientObject)->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const ColliderInfo* i = colliderInfo(r.m_hitCollisionObject, childOf(r.m_hitCollisionObject, r.m_localShapeInfo));
        if (!accepted(i, mask, ignore)) return m_closestHitFraction;
        info = i;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// The surface is handed out as a pointer into the collider's record, so it is good only while the
// collider stays in the world.
void fill(RaycastHit& h, const ColliderInfo* info) {
    h.object = info->object;
    h.collider = info->collider;
    h.rigidbody = info->rigidbody;
    h.colliderId = info->id;
    h.surfaceId = info->surfaceId;
    h.surface = &info->surface;
}
}  // namespace

// On a miss the result keeps `to` and the full length, so callers can use the point and distance
// without looking at `hit`. A ray of zero length returns at once.
RaycastHit PhysicsWorld::rayCast(Vec3 from, Vec3 to, uint32_t mask, const GameObject* ignoreRoot) const {
    RaycastHit h;
    h.point = to;
    h.distance = Vec3::distance(from, to);
    if (h.distance <= 0) return h;
    // Brings in settings and orphans that changed since the last step. It does not look for moved
    // transforms: a plain move by code is seen from the next step on.
    impl_->flush();
    RayFilter cb(toBt(from), toBt(to), mask, ignoreRoot);
    impl_->world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    if (!cb.hasHit() || !cb.info) return h;
    h.hit = true;
    h.point = fromBt(cb.m_hitPointWorld);
    h.normal = fromBt(cb.m_hitNormalWorld).normalized();
    // The fraction is a share of the ray: a 10 m ray hit at 0.25 reports 2.5 m.
    h.distance = h.distance * static_cast<float>(cb.m_closestHitFraction);
    fill(h, cb.info);
    return h;
}

// The distance is how far the sphere's centre travels, not how far away the touched point is. With
// radius 0.5, a wall 10 m ahead and maxDistance 20, the sweep stops at fraction 0.475, which gives
// 9.5. A zero direction, length or radius returns as a miss without a sweep.
RaycastHit PhysicsWorld::sphereCastHit(Vec3 origin, Vec3 direction, float radius, float maxDistance, uint32_t mask,
                                       const GameObject* ignoreRoot) const {
    RaycastHit h;
    const Vec3 dir = direction.normalized();
    const float len = std::max(0.0f, maxDistance);
    h.point = origin + dir * len;
    h.distance = len;
    if (len <= 0 || dir.sqrLength() == 0 || !(radius > 0)) return h;
    impl_->flush();
    btSphereShape sphere(radius);
    const btTransform a(btQuaternion::getIdentity(), toBt(origin));
    const btTransform b(btQuaternion::getIdentity(), toBt(origin + dir * len));
    SweepFilter cb(a.getOrigin(), b.getOrigin(), mask, ignoreRoot);
    impl_->world.convexSweepTest(&sphere, a, b, cb, 0);
    if (!cb.hasHit() || !cb.info) return h;
    h.hit = true;
    h.distance = len * static_cast<float>(cb.m_closestHitFraction);
    h.point = fromBt(cb.m_hitPointWorld);
    h.normal = fromBt(cb.m_hitNormalWorld).normalized();
    fill(h, cb.info);
    return h;
}

// With no hit this is the whole length, or 0 when maxDistance is negative.
float PhysicsWorld::sphereCast(Vec3 origin, Vec3 direction, float radius, float maxDistance, uint32_t mask,
                               const GameObject* ignoreRoot) const {
    return sphereCastHit(origin, direction, radius, maxDistance, mask, ignoreRoot).distance;
}

}  // namespace kd
