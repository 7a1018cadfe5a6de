/*
 * Runs one attempt at a level for all the level managers, with a RunRules row deciding how it
 * finishes, fails, keeps time and replays. setUp clears the statics shared between scenes and
 * finds the scene's objects; frameStep then tests for finish and failure and drains the time bar.
 * The state moves from Running to Finished or Failed, which stops the car, shows a panel and, on a
 * finish, saves the result and pays. A rewarded video can afterwards double the money or turn a
 * failure into a win. The navigation methods work from the mode's selected index.
 */
#include "modes/LevelRun.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>

#include "driving/steer.h"
#include "driving/t_light_red.h"
#include "levels/LevelMoney.h"
#include "modes/Checkpoint.h"
#include "modes/CollisionDetect.h"
#include "modes/Finish_Collision.h"
#include "modes/LevelCareerNew.h"
#include "modes/LevelCpNew.h"
#include "modes/Level_Break.h"
#include "modes/Level_Career.h"
#include "modes/Level_Cp.h"
#include "modes/Level_Lap.h"
#include "modes/Level_Lapnew.h"
#include "modes/Level_Park.h"
#include "modes/Level_ParkFloor.h"
#include "modes/Level_Ramps.h"
#include "modes/MissionComplatedBreak.h"
#include "modes/mission_failed.h"
#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/services/Reachability.h"
#include "platform/services/RewardedVideo.h"
#include "state/Utilities.h"
#include "platform/store/SavedStore.h"
#include "vehicle/VehicleInputBridge.h"

// ---- the rules table ------------------------------------------------------------------------

namespace {

using F = RunRules::FinishTest;
using X = RunRules::FailureTest;
using C = RunRules::Clock;
using R = RunRules::Replay;

// Field names for hasField, split at spaces. The adjacent literals join into one string, so each
// piece except the last needs its trailing space, or two names would fuse into one.
constexpr const char* kParkFields =
    "car Gameover Levelfinish Control stars timer timer2 zamanDevam time giveMoney bonus win "
    "reasonCrashed reasonTime degree deltaX deltaZ engineRpm finish boolCheck dp cam_Mirror "
    "image_Mirror levelMoney";
// Without `timer`, `time` and `zamanDevam`, as the ramps row has no clock.
constexpr const char* kRampFields =
    "car giveMoney bonus win Gameover Levelfinish Control degree deltaX deltaZ finish cam_Mirror "
    "image_Mirror levelMoney boolCheck";
constexpr const char* kLapFields =
    "car Gameover Levelfinish Control timer timer2 zamanDevam time giveMoney bonus win "
    "reasonWrongWay reasonTime reasonCrashed boolCheck dp cam_Mirror image_Mirror levelMoney";
// Has the counting fields in place of `car`: this mode finishes on a count, not on the car's
// position.
constexpr const char* kBreakFields =
    "collecText countText cn countObj Gameover Levelfinish Control timer timer2 zamanDevam time "
    "giveMoney bonus win reasonWrongWay reasonTime reasonCrashed boolCheck dp cam_Mirror "
    "image_Mirror levelMoney";
constexpr const char* kCareerFields =
    "car Gameover Levelfinish Control timeObject reasonRedLight reasonWrongWay reasonCrashed win "
    "bonus degree deltaX deltaZ engineRpm finish cam_Mirror image_Mirror levelMoney giveMoney "
    "boolCheck";
constexpr const char* kCpFields =
    "ana timeUp finished timer zamanDevam time collected win bonus giveMoney cam_Mirror "
    "image_Mirror updateCheck levelMoney";

constexpr float kStillSpeed = 0.1f;  // m/s: below this a car at the finish spot has stopped
constexpr int kLastLevel = 39;       // NextLevel after this index goes back to the menu
// Seconds on the clock when the scene has no DestroyPin or no checkpoint time.
constexpr int kNoDestroyPinTime = 90;
// The reward when the scene has no LevelMoney.
constexpr int kNoLevelMoney = 100;
// The number to collect when the scene has no CountNumber.
constexpr int kNoCountNumber = 2;

}  // namespace

// One row for each manager class. The key prefix, selected index and list scene have to agree with
// the mode's row in LevelLists::modes(): finishRun saves under prefix + index, and the lists build
// their result keys the same way. Only the two parking rows award stars, matching their best
// result of 3 there; the others save 1.
const std::vector<RunRules>& RunRules::all() {
    static const std::vector<RunRules> rows = {
        {"GameManager", "p_", &Level_Park::selectedLeveL_park, "level_park", R::ActiveScene,
         F::Spot, X::CrashOrTime, C::StarTime, 0.8f, true, false, kParkFields},
        {"Manager_ParkingFloor", "pf_", &Level_ParkFloor::selectedLeveL_parkfloor,
         "level_parkfloor", R::ActiveScene, F::Spot, X::CrashOrTime, C::StarTime, 0.8f, true,
         false, kParkFields},
        {"Ramps_Menu", "ramps_", &Level_Ramps::selectedLeveL_ramps, "level_ramps", R::ActiveScene,
         F::SpotAnySpeed, X::FailZone, C::None, 0.1f, false, false, kRampFields},
        {"Manager_Lap", "lap_", &Level_Lap::selectedLeveL_lap, "level_lap", R::ActiveScene,
         F::Trigger, X::CrashZoneOrTime, C::Bar, 0.8f, false, false, kLapFields},
        {"Manager_LapNew", "lapnew_", &Level_Lapnew::selectedLeveL_lapnew, "level_lapnew",
         R::ActiveScene, F::Trigger, X::CrashZoneOrTime, C::Bar, 0.8f, false, false, kLapFields},
        {"Manager_Break", "break_", &Level_Break::selectedLeveL_break, "level_break",
         R::ActiveScene, F::Count, X::CrashZoneOrTime, C::Bar, 0.8f, false, true, kBreakFields},
        {"Career_menu", "career_", &Level_Career::selectedLeveL_career, "level_career",
         R::FreeByParity, F::Spot, X::RedZoneOrCrash, C::None, 0.8f, false, false, kCareerFields},
        {"CareerMenuNew", "careerNew_", &LevelCareerNew::selectedLeveL_careerNew,
         "level_carreerNew", R::City, F::Spot, X::RedZoneOrCrash, C::None, 0.8f, false, false,
         kCareerFields},
        {"checkpoint_menu", "cp_", &Level_Cp::selectedLeveL_cp, "level_cp", R::FreeByParity,
         F::Chain, X::TimeUp, C::Checkpoint, 0.8f, false, false, kCpFields},
        {"CpMenuNew", "cpNew_", &LevelCpNew::selectedLeveL_cpNew, "level_cpNew", R::City,
         F::Chain, X::TimeUp, C::Checkpoint, 0.8f, false, false, kCpFields},
    };
    return rows;
}

// The name has to match a row exactly. Where asserts are compiled out, an unknown name gets the
// first row, GameManager's.
const RunRules& RunRules::of(const char* manager) {
    for (const RunRules& r : all())
        if (std::strcmp(r.manager, manager) == 0) return r;
    assert(false && "RunRules::of: add the manager's row to the table in LevelRun.cpp");
    return all().front();
}

// Compares whole words, so "time" does not match inside "timer" or "timeObject".
bool RunRules::hasField(const std::string& name) const {
    const std::string_view list = fields;
    for (std::size_t at = 0; at <= list.size();) {
        std::size_t end = list.find(' ', at);
        if (end == std::string_view::npos) end = list.size();
        if (list.substr(at, end - at) == name) return true;
        at = end + 1;
    }
    return false;
}

namespace {
// A function-local static, so the map exists even when addManager is called while other globals
// are still being initialised.
std::map<std::string, LevelRun* (*)(kd::Component&), std::less<>>& managers() {
    static std::map<std::string, LevelRun* (*)(kd::Component&), std::less<>> m;
    return m;
}
}  // namespace

void LevelRun::addManager(const char* name, RunOf runOf) { managers()[name] = runOf; }

// Gives null for a component without a type or with a type name that was not added through
// addManager.
LevelRun* LevelRun::of(kd::Component& manager) {
    if (!manager.type()) return nullptr;
    auto it = managers().find(manager.type()->name);
    return it == managers().end() ? nullptr : it->second(manager);
}

// ---- set-up and frame step ------------------------------------------------------------------

namespace {

// An empty reference is skipped, so a scene may leave out panels or mirrors.
void show(const kd::Ref<kd::GameObject>& g, bool on) {
    if (kd::GameObject* o = g.get()) o->setActive(on);
}

/// Fills an empty reference with the object at `path` (active or not), when there is one.
void findIfEmpty(kd::Ref<kd::GameObject>& ref, const char* path) {
    // A reference that is already set wins over the lookup by path.
    if (ref) return;
    if (kd::GameObject* g = kd::Engine::current().scene().findPath(path)) ref = g;
}

// A missing bar does not count as empty, so a run without a `time` image cannot fail on time.
bool barEmpty(const kd::Ref<kd::Image>& bar) {
    const kd::Image* i = bar.get();
    return i && i->fillAmount() <= 0;
}

}  // namespace

// `endGameState` may be null, but then only the Chain test can finish the run, since the other
// tests read their answer from that flag.
LevelRun::LevelRun(const RunRules& rules, bool* endGameState)
    : degree(rules.degree), rules_(rules), endGameState_(endGameState) {}

// Reads the selected index at the time of the call: index 4 in the park mode gives "p_4".
std::string LevelRun::key() const { return rules_.keyPrefix + std::to_string(*rules_.selected); }

int LevelRun::starsFor(float secondsLeft) {
    if (secondsLeft > 20) return 3;
    if (secondsLeft > 6) return 2;
    return 1;
}

// Has to run before the first frameStep, which relies on the clock, references and flags set here.
// The car is looked up before its Rigidbody is taken from it, and the level time is read once, at
// this point.
void LevelRun::setUp() {
    kd::Scene& scene = kd::Engine::current().scene();
    // A scene loaded after a finished run must not finish (or fail) at once on what that run
    // left in the statics.
    state_ = State::Running;
    bonusPaid_ = false;
    if (endGameState_) *endGameState_ = false;
    CollisionDetect::gameOver = false;
    mission_failed::m_failed = false;
    Finish_Collision::Finish = false;
    MissionComplatedBreak::collectNumber = 0;
    t_light_red::kirmizi = false;
    if (rules_.finish == RunRules::FinishTest::Chain) Checkpoint::cp_point = 0;

    findIfEmpty(car, "Car_0");
    findIfEmpty(Control, "Controls/Drive");
    findIfEmpty(cam_Mirror, "CameraRig/Mirror");
    findIfEmpty(image_Mirror, "Controls/Mirror");
    if (rules_.finish == RunRules::FinishTest::Spot) {
        if (kd::GameObject* c = car.get()) engineRpm = c->getComponent<kd::Rigidbody>();
    }
    // Turns the finish and failure tests on; ending the run turns them off.
    boolCheck = true;
    if (rules_.finish == RunRules::FinishTest::Spot ||
        rules_.finish == RunRules::FinishTest::SpotAnySpeed)
        finish = scene.find("finish");

    switch (rules_.clock) {
        case RunRules::Clock::StarTime:
        case RunRules::Clock::Bar:
            zamanDevam = true;
            dp = scene.findObjectOfType<DestroyPin>();
            // `timer` stays the full length and divides each step of the bar, while `timer2`
            // counts down for the stars. With 60 seconds, a finish after 35 leaves 25 in `timer2`
            // and earns 3 stars.
            timer = timer2 = dp ? dp->timer : static_cast<float>(kNoDestroyPinTime);
            break;
        case RunRules::Clock::Checkpoint:
            // A scene without a chain has no level time: the bar then lasts the default.
            timer = Checkpoint::time > 0 ? static_cast<float>(Checkpoint::time)
                                         : static_cast<float>(kNoDestroyPinTime);
            zamanDevam = true;
            break;
        case RunRules::Clock::None:
            show(timeObject, false);
            break;
    }
    const LevelMoney* money = scene.findObjectOfType<LevelMoney>();
    // Fixed for the whole run; both the payment and its doubling use this amount.
    levelMoney = money ? money->levelMoney : kNoLevelMoney;

    if (rules_.breakCount) {
        // Without a CountNumber the goal is still set, but the "/" text is left as the scene has
        // it.
        cn = scene.findObjectOfType<CountNumber>();
        countObj = cn ? cn->countNumber : kNoCountNumber;
        if (cn)
            if (kd::Text* t = countText.get()) t->text = std::string("/").append(std::to_string(countObj));
    }
}

// One frame of the run, with `dt` in seconds. The tests come before the clock, so a bar that
// empties in this step fails the run in the next one.
void LevelRun::frameStep(float dt) {
    if (rules_.breakCount && MissionComplatedBreak::collectNumber > 0)
        if (kd::Text* t = collecText.get())
            t->text = std::to_string(MissionComplatedBreak::collectNumber);

    if (boolCheck) {
        if (rules_.failure == RunRules::FailureTest::TimeUp) {
            // Time-up first, then the chain; a run that timed out does not finish.
            GameOver();
            LevelFinish();
        } else {
            // FinishControl refreshes the flag that LevelFinish reads, so it comes first. GameOver
            // comes last, so a finish and a failure in the same frame count as a finish.
            FinishControl();
            LevelFinish();
            GameOver();
        }
    }
    if (zamanDevam) {
        // Takes off this frame's share of the level time: with 90 seconds, a step of 0.018 removes
        // 0.0002, and a full bar lasts 90 seconds. A `timer` of zero or less empties the bar at
        // once.
        if (kd::Image* bar = time.get())
            bar->setFillAmount(timer > 0 ? bar->fillAmount() - dt / timer : 0.0f);
        // Only the StarTime modes turn remaining seconds into stars.
        if (rules_.clock == RunRules::Clock::StarTime) timer2 -= dt;
    }
}

// Writes whether the finish condition holds at this moment into the shared flag. It does not end
// the run; that is left to LevelFinish, which may ask for more, such as a car at rest.
void LevelRun::FinishControl() {
    bool reached = endGameState_ ? *endGameState_ : false;
    switch (rules_.finish) {
        case RunRules::FinishTest::Spot:
        case RunRules::FinishTest::SpotAnySpeed: {
            const kd::GameObject* spot = finish.get();
            const kd::GameObject* c = car.get();
            if (!spot || !c) return;  // without a finish spot the state keeps its value
            const kd::Vec3 a = c->transform().position();
            const kd::Vec3 b = spot->transform().position();
            deltaX = std::fabs(a.x - b.x);
            deltaZ = std::fabs(a.z - b.z);
            // Each axis is tested by itself and height is ignored. With a tolerance of 0.8,
            // offsets of 0.5 and 0.7 are inside, while 0.5 and 0.9 are not.
            reached = deltaX < degree && deltaZ < degree;
            break;
        }
        case RunRules::FinishTest::Trigger: reached = Finish_Collision::Finish; break;
        case RunRules::FinishTest::Count:
            reached = countObj == MissionComplatedBreak::collectNumber;
            break;
        // Chain progress is read from Checkpoint's own counters in finishReached, so the flag is
        // left alone.
        case RunRules::FinishTest::Chain: return;
    }
    if (endGameState_) *endGameState_ = reached;
}

// ---- finish and failure ---------------------------------------------------------------------

bool LevelRun::finishReached() const {
    switch (rules_.finish) {
        case RunRules::FinishTest::Chain:
            // An empty chain (no checkpoint level in the scene) is never done.
            return Checkpoint::cp_total > 0 && Checkpoint::cp_point >= Checkpoint::cp_total;
        case RunRules::FinishTest::Spot: {
            // A Spot finish needs the car both in place and at rest, so driving across the spot
            // does not end the run; SpotAnySpeed needs the place alone.
            if (!endGameState_ || !*endGameState_) return false;
            const kd::Rigidbody* body = engineRpm.get();
            // A car without a Rigidbody counts as stopped.
            return !body || body->velocity().length() < kStillSpeed;
        }
        default: return endGameState_ && *endGameState_;
    }
}

// Each mode listens only to its own signals: the parking modes, for instance, ignore
// mission_failed, and the ramps have no time limit.
bool LevelRun::failed() const {
    switch (rules_.failure) {
        case RunRules::FailureTest::CrashOrTime: return CollisionDetect::gameOver || barEmpty(time);
        case RunRules::FailureTest::FailZone: return mission_failed::m_failed;
        case RunRules::FailureTest::CrashZoneOrTime:
            return CollisionDetect::gameOver || mission_failed::m_failed || barEmpty(time);
        case RunRules::FailureTest::RedZoneOrCrash:
            return t_light_red::kirmizi || mission_failed::m_failed || CollisionDetect::gameOver;
        case RunRules::FailureTest::TimeUp: return barEmpty(time);
    }
    return false;
}

// The state test makes a run finish once and keeps a failed run from finishing through here.
void LevelRun::LevelFinish() {
    if (state_ != State::Running || !finishReached()) return;
    finishRun();
}

// Leaves Running first, so neither LevelFinish nor GameOver can act on this run again.
void LevelRun::finishRun() {
    state_ = State::Finished;
    Reset();
    show(Levelfinish, true);
    int result = 1;
    if (rules_.stars) {
        result = starsFor(timer2);
        // The result counts from 1 and the list from 0, so 3 stars show element 2. A list that is
        // too short shows nothing, but the result is still saved.
        if (static_cast<std::size_t>(result) <= stars.size()) show(stars[result - 1], true);
    }
    kd::savedStore().setInt(key(), result);
    if (rules_.finish == RunRules::FinishTest::Chain)
        if (kd::Text* t = collected.get()) t->text = std::string("Collected ").append(std::to_string(Checkpoint::cp_point));
    boolCheck = false;
    if (rules_.breakCount) MissionComplatedBreak::collectNumber = 0;
    pay(levelMoney);
}

// Ends a running attempt once its failure test holds. Time-up modes are handled here in full and
// stop the clock; the others go through failRun.
void LevelRun::GameOver() {
    if (state_ != State::Running || !failed()) return;
    if (rules_.failure == RunRules::FailureTest::TimeUp) {
        // The panel appears only if the clock was still running, but the run counts as failed
        // either way.
        if (zamanDevam) {
            show(Gameover, true);
            Reset();
            zamanDevam = false;
        }
        state_ = State::Failed;
        boolCheck = false;
        return;
    }
    failRun();
}

void LevelRun::failRun() {
    state_ = State::Failed;
    Reset();
    show(Gameover, true);
    showReason();
    boolCheck = false;
    if (rules_.breakCount) MissionComplatedBreak::collectNumber = 0;
}

// Several causes can hold at once, and only the first in the order tested is shown: a crash with
// an empty bar shows reasonCrashed. The ramps and time-up modes show no reason.
void LevelRun::showReason() {
    switch (rules_.failure) {
        case RunRules::FailureTest::CrashOrTime:
            show(CollisionDetect::gameOver ? reasonCrashed : reasonTime, true);
            break;
        case RunRules::FailureTest::CrashZoneOrTime:
            show(CollisionDetect::gameOver  ? reasonCrashed
                 : mission_failed::m_failed ? reasonWrongWay
                                            : reasonTime,
                 true);
            break;
        case RunRules::FailureTest::RedZoneOrCrash:
            // The red light comes first here, then the fail zone; a crash is what remains.
            show(t_light_red::kirmizi        ? reasonRedLight
                 : mission_failed::m_failed ? reasonWrongWay
                                            : reasonCrashed,
                 true);
            break;
        case RunRules::FailureTest::FailZone:
        case RunRules::FailureTest::TimeUp: break;
    }
}

// Adds `levelMoney` whatever `shown` says; `shown` is only the text. With 100, a finish adds 100
// and shows 100, then the bonus adds another 100 and shows 200, the total of both.
void LevelRun::pay(int shown) {
    Utilities::AddMoney(levelMoney);
    if (kd::Text* t = giveMoney.get()) t->text = std::to_string(shown);
}

// ---- stopping the car -----------------------------------------------------------------------

void LevelRun::Reset() {
    // These inputs are statics, so a pedal or wheel value held at the end would remain until
    // something wrote over it.
    steer::wheelAngle = 0;
    VehicleInputBridge::gaz = 0;
    VehicleInputBridge::fren = 0;
    VehicleInputBridge::elFreni = 0;
    show(Control, false);
    show(cam_Mirror, false);
    show(image_Mirror, false);
    if (rules_.breakCount) MissionComplatedBreak::collectNumber = 0;
}

// ---- navigation -----------------------------------------------------------------------------

std::string LevelRun::replayScene() const {
    // Has to pick the Free venue as LevelLists::playScene does, because NextLevel changes the
    // parity: index 4 plays in Free_1, index 5 in Free_0.
    switch (rules_.replay) {
        case RunRules::Replay::FreeByParity: {
            const int i = *rules_.selected;
            return i >= 0 && i % 2 == 0 ? "Free_1" : "Free_0";
        }
        case RunRules::Replay::City: return "City";
        case RunRules::Replay::ActiveScene: break;
    }
    // These modes play their levels in one scene, so loading it again serves both a restart and
    // the next level.
    return kd::Engine::current().activeSceneName();
}

void LevelRun::Menu() { kd::Engine::current().requestLoad("menu"); }
void LevelRun::LevelSelect() { kd::Engine::current().requestLoad(rules_.listScene); }
void LevelRun::Restart() { kd::Engine::current().requestLoad(replayScene()); }

// The index is zero-based, so 39 is button "40", the last of the list.
void LevelRun::NextLevel() {
    if (*rules_.selected == kLastLevel) {
        Menu();
        return;
    }
    *rules_.selected += 1;
    // Follows the increment because replayScene reads the new index.
    Restart();
}

// ---- rewarded offers ------------------------------------------------------------------------

void LevelRun::offer(const kd::Ref<kd::Button>& button, std::function<void(bool)> done) {
    // Offline, the button is disabled and `done` is not called, so nothing is paid.
    if (!kd::Reachability::online()) {
        if (kd::Button* b = button.get()) b->interactable = false;
        return;
    }
    kd::RewardedVideo::show(std::move(done));
}

// Takes the result of the video offered for double money; a video that was not completed changes
// nothing.
void LevelRun::RewardedReklamGosterildimiBonus(bool complated) {
    // Double money belongs to a finished run and pays once, however often a result arrives.
    if (!complated || state_ != State::Finished || bonusPaid_) return;
    // Set before paying, so a second result is turned away by the test above.
    bonusPaid_ = true;
    pay(2 * levelMoney);
    if (kd::Button* b = bonus.get()) b->interactable = false;
}

// Turns a failed run into a finished one after a completed video, with the normal reward and the
// lowest result.
void LevelRun::RewardedReklamGosterildimiWin(bool complated) {
    // Counting as won belongs to a failed run: once won, a repeated result pays nothing.
    if (!complated || state_ != State::Failed) return;
    // Finished also opens the way to the double-money offer, since `bonusPaid_` is still false
    // after a failure.
    state_ = State::Finished;
    Reset();
    show(Levelfinish, true);
    // Saves 1 without asking starsFor: one star for the parking modes, done for the others.
    kd::savedStore().setInt(key(), 1);
    if (rules_.stars && !stars.empty()) show(stars[0], true);
    pay(levelMoney);
    // GameOver or failRun had shown this panel, so it has to go once the finish panel is up.
    show(Gameover, false);
    boolCheck = false;
}
