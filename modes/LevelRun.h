#pragma once
// One run of one level, as every level manager plays it. The ten managers are independent
// components that each hold a LevelRun and differ only by their row of the table in LevelRun.cpp
// (`LevelRun::rules`): the mode's star key, selected index, list scene and replay scene, and
// which finish test, failure test and clock the mode has. A manager registers the fields its
// mode has under the mode's own names (`ana`, `timeUp`, `finished`, `updateCheck` for the
// checkpoint managers), and the same handlers by name.
//
//   set-up        the level's time, money (and collect target) from the level object; the run
//                 flags it reads and its finish state cleared
//   frame step    the checks while they run (finish, then failure; the checkpoint managers test
//                 time-up first), then the time bar drains
//   finish        result stored under the mode's star key, money paid, result panel shown
//   failure       failure panel with its reason
//   offers        double money on the result panel, count-as-won on the failure panel
//
// A run ends once: a finished run never runs its failure test, a failed one never its finish
// test, and each rewarded offer pays at most once (a late or repeated video result pays
// nothing extra; a result for a scene that is gone reaches nobody).
//
// Sections of LevelRun.cpp: the rules table; set-up and frame step; finish and failure;
// stopping the car; navigation; rewarded offers; registration.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "levels/CountNumber.h"
#include "levels/DestroyPin.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

/// What differs between the ten managers.
struct RunRules {
    enum class FinishTest {
        Spot,         ///< car within `degree` of "finish" on x and z, speed below 0.1
        SpotAnySpeed, ///< the same without the speed test (ramps)
        Trigger,      ///< Finish_Collision::Finish
        Count,        ///< collectNumber equals the target exactly
        Chain,        ///< cp_point reached cp_total
    };
    enum class FailureTest {
        CrashOrTime,     ///< crash (reasonCrashed), else empty bar (reasonTime)
        FailZone,        ///< fail zone; no reason shown
        CrashZoneOrTime, ///< crash, else fail zone (reasonWrongWay), else empty bar (reasonTime)
        RedZoneOrCrash,  ///< red light (reasonRedLight), else fail zone, else crash
        TimeUp,          ///< empty bar: the panel timeUp
    };
    enum class Clock {
        StarTime,    ///< bar and remaining seconds from the DestroyPin (or 90)
        Bar,         ///< bar from the DestroyPin (or 90)
        None,        ///< no time; timeObject hidden at set-up
        Checkpoint,  ///< bar from Checkpoint::time
    };
    enum class Replay {
        ActiveScene,   ///< the scene the run is in
        FreeByParity,  ///< "Free_1" for an even index, "Free_0" for an odd one (-1 counts odd)
        City,          ///< "City"
    };

    const char* manager;    ///< the component's name, "GameManager"
    const char* keyPrefix;  ///< star key prefix, "p_"
    int* selected;          ///< the mode's selected level index
    const char* listScene;  ///< "level_park"
    Replay replay;
    FinishTest finish;
    FailureTest failure;
    Clock clock;
    float degree;     ///< m, the finish tolerance's code default
    bool stars;       ///< stores 1 to 3 stars and shows the star pictures
    bool breakCount;  ///< the break mode's target and counters
    const char* fields;  ///< the fields the manager has, in declaration order, space-separated

    /// The row of `manager`; asserts on a name not in the table.
    static const RunRules& of(const char* manager);
    /// Every row, one per manager.
    static const std::vector<RunRules>& all();
    /// Whether the manager has the field `name`.
    bool hasField(const std::string& name) const;
};

class LevelRun {
public:
    enum class State { Idle, Running, Finished, Failed };

    LevelRun(const RunRules& rules, bool* endGameState);

    // ---- fields; each manager registers those of its row, under its own names ----
    kd::Ref<kd::GameObject> car;          ///< the player's car; "Car_0" when empty
    kd::Ref<kd::GameObject> Gameover;     ///< failure panel (`timeUp` of the checkpoint modes)
    kd::Ref<kd::GameObject> Levelfinish;  ///< result panel (`finished`)
    kd::Ref<kd::GameObject> Control;      ///< the driving controls (`ana`); "Controls/Drive"
    kd::Ref<kd::GameObject> timeObject;   ///< the time bar's object, hidden where there is no time
    std::vector<kd::Ref<kd::GameObject>> stars;  ///< one, two and three stars
    float timer = 90;     ///< s, the level time
    float timer2 = 0;     ///< s left; decides the stars
    bool zamanDevam = false;  ///< the time runs
    kd::Ref<kd::Image> time;  ///< the time bar: fill 1 full .. 0 empty
    kd::Ref<kd::Text> giveMoney;  ///< money paid, on the result panel
    kd::Ref<kd::Text> collected;  ///< "Collected N" on the checkpoint result panel
    kd::Ref<kd::Text> collecText, countText;  ///< the break count and its target ("/3")
    kd::Ref<CountNumber> cn;  ///< the level's collect target
    int countObj = 0;         ///< hits the break level asks for
    kd::Ref<kd::Button> bonus, win;  ///< double money; count as won
    kd::Ref<kd::GameObject> reasonCrashed, reasonTime, reasonWrongWay, reasonRedLight;
    float degree = 0.8f;  ///< m, finish tolerance on x and z
    float deltaX = 0, deltaZ = 0;  ///< m, last distances from the finish spot
    kd::Ref<kd::Rigidbody> engineRpm;  ///< the car's body, for its speed
    kd::Ref<kd::GameObject> finish;    ///< the object named "finish"
    bool boolCheck = false;            ///< the checks run (`updateCheck`)
    kd::Ref<DestroyPin> dp;            ///< the level's time holder
    kd::Ref<kd::GameObject> cam_Mirror, image_Mirror;  ///< "CameraRig/Mirror", "Controls/Mirror"
    int levelMoney = 0;  ///< money paid for this level

    // ---- operations (the managers' handlers) ----
    void setUp();
    void frameStep(float dt);
    void FinishControl();
    void LevelFinish();
    void GameOver();
    void Reset();
    void Menu();
    void LevelSelect();
    void Restart();
    void NextLevel();
    void RewardedReklamGosterildimiBonus(bool complated);
    void RewardedReklamGosterildimiWin(bool complated);
    /// The two offers' presses; `owner` is the manager the video result goes back to.
    template <class T>
    void NetConnetBonus(T& owner) {
        offer(bonus, [self = kd::Ref<T>(&owner)](bool c) {
            if (T* m = self.get()) m->run.RewardedReklamGosterildimiBonus(c);
        });
    }
    template <class T>
    void NetConnetWin(T& owner) {
        offer(win, [self = kd::Ref<T>(&owner)](bool c) {
            if (T* m = self.get()) m->run.RewardedReklamGosterildimiWin(c);
        });
    }

    const RunRules& rules() const { return rules_; }
    State state() const { return state_; }
    /// The star key of the selected level: "p_0" for parking level 1.
    std::string key() const;
    /// The scene Restart loads.
    std::string replayScene() const;
    /// The star count for `secondsLeft`: 3 above 20, 2 above 6, else 1.
    static int starsFor(float secondsLeft);

    /// The run a level manager holds; null for any other component.
    static LevelRun* of(kd::Component& manager);

    /// Registers the row's fields, the handlers and `EndGameState` for manager type T, which
    /// holds its LevelRun as `run`.
    template <class T>
    static void reflect(kd::TypeBuilder<T>& t);

private:
    template <class F>
    static void eachField(F&& f);
    using RunOf = LevelRun* (*)(kd::Component&);
    static void addManager(const char* name, RunOf runOf);
    void finishRun();
    void failRun();
    void showReason();
    void pay(int shown);
    void offer(const kd::Ref<kd::Button>& button, std::function<void(bool)> done);
    bool finishReached() const;
    bool failed() const;

    const RunRules& rules_;
    bool* endGameState_;  ///< the manager's static, or null
    State state_ = State::Idle;
    bool bonusPaid_ = false;
};

// ---- registration --------------------------------------------------------------------------

template <class F>
void LevelRun::eachField(F&& f) {
    f("car", &LevelRun::car);
    f("Gameover", &LevelRun::Gameover);
    f("timeUp", &LevelRun::Gameover);
    f("Levelfinish", &LevelRun::Levelfinish);
    f("finished", &LevelRun::Levelfinish);
    f("Control", &LevelRun::Control);
    f("ana", &LevelRun::Control);
    f("timeObject", &LevelRun::timeObject);
    f("stars", &LevelRun::stars);
    f("timer", &LevelRun::timer);
    f("timer2", &LevelRun::timer2);
    f("zamanDevam", &LevelRun::zamanDevam);
    f("time", &LevelRun::time);
    f("giveMoney", &LevelRun::giveMoney);
    f("collected", &LevelRun::collected);
    f("collecText", &LevelRun::collecText);
    f("countText", &LevelRun::countText);
    f("cn", &LevelRun::cn);
    f("countObj", &LevelRun::countObj);
    f("bonus", &LevelRun::bonus);
    f("win", &LevelRun::win);
    f("reasonCrashed", &LevelRun::reasonCrashed);
    f("reasonTime", &LevelRun::reasonTime);
    f("reasonWrongWay", &LevelRun::reasonWrongWay);
    f("reasonRedLight", &LevelRun::reasonRedLight);
    f("degree", &LevelRun::degree);
    f("deltaX", &LevelRun::deltaX);
    f("deltaZ", &LevelRun::deltaZ);
    f("engineRpm", &LevelRun::engineRpm);
    f("finish", &LevelRun::finish);
    f("boolCheck", &LevelRun::boolCheck);
    f("updateCheck", &LevelRun::boolCheck);
    f("dp", &LevelRun::dp);
    f("cam_Mirror", &LevelRun::cam_Mirror);
    f("image_Mirror", &LevelRun::image_Mirror);
    f("levelMoney", &LevelRun::levelMoney);
}

template <class T>
void LevelRun::reflect(kd::TypeBuilder<T>& t) {
    const RunRules& r = RunRules::of(T::kName);
    // The row's own order: its list of names, each found in the table of members.
    std::string names = r.fields;
    for (std::size_t at = 0; at < names.size();) {
        std::size_t end = names.find(' ', at);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(at, end - at);
        at = end + 1;
        if (name.empty()) continue;
        bool found = false;
        eachField([&](const char* n, auto member) {
            if (found || name != n) return;
            found = true;
            t.field(name, [member](T& m) { return &(m.run.*member); });
        });
    }
    addManager(T::kName, [](kd::Component& c) { return &static_cast<T&>(c).run; });
    if constexpr (requires { T::EndGameState; }) t.staticField("EndGameState", &T::EndGameState);
    t.handler("FinishControl", [](T& m) { m.run.FinishControl(); });
    t.handler("LevelFinish", [](T& m) { m.run.LevelFinish(); });
    t.handler("GameOver", [](T& m) { m.run.GameOver(); });
    t.handler("Reset", [](T& m) { m.run.Reset(); });
    t.handler("Menu", [](T& m) { m.run.Menu(); });
    t.handler("LevelSelect", [](T& m) { m.run.LevelSelect(); });
    t.handler("Restart", [](T& m) { m.run.Restart(); });
    t.handler("NextLevel", [](T& m) { m.run.NextLevel(); });
    t.handler("NetConnetBonus", [](T& m) { m.run.NetConnetBonus(m); });
    t.handler("NetConnetWin", [](T& m) { m.run.NetConnetWin(m); });
    t.handler("RewardedReklamGosterildimiBonus",
              [](T& m, bool c) { m.run.RewardedReklamGosterildimiBonus(c); });
    t.handler("RewardedReklamGosterildimiWin",
              [](T& m, bool c) { m.run.RewardedReklamGosterildimiWin(c); });
}
