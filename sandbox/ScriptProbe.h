#pragma once
// A component for trying the script language by hand and from tests/scripts: fields of every
// kind, lists of references and records, statics, handlers that record what they were given,
// a timed sequence and a view of the input state.

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/scene/TypeRegistry.h"

namespace kd {
class GameObject;
class Text;
}  // namespace kd

/// One entry of a ProbeSet.
struct ProbeItem {
    bool active = false;
    int id = 0;
    static void reflect(kd::RecordBuilder<ProbeItem>& r);
};

/// A record holding a list of records, as the game's part tables do.
struct ProbeSet {
    std::string name;
    std::vector<ProbeItem> items;
    kd::Ref<kd::GameObject> panel;
    static void reflect(kd::RecordBuilder<ProbeSet>& r);
};

class ScriptProbe : public kd::Component {
public:
    // ---- set in the scene ----
    int count = 0;
    float speed = 0;  ///< m/s
    bool flag = false;
    std::string label;
    kd::Vec3 offset;
    kd::Color tint;
    float value = 0;  ///< named like the `.value` suffix: scripts read this field
    kd::Ref<kd::GameObject> panel;
    kd::Ref<kd::Text> caption;
    std::vector<kd::Ref<kd::GameObject>> targets;
    std::vector<ProbeSet> sets;
    std::vector<int> numbers;
    std::string watchKey = "space";  ///< the key whose state `keyHeld` shows

    // ---- what the probe saw ----
    int starts = 0;
    int updates = 0;
    int calls = 0;  ///< handler calls of any kind
    std::string lastHandler;
    int lastInt = 0;
    float lastFloat = 0;
    bool lastBool = false;
    std::string lastText;
    int downs = 0, ups = 0;
    bool marked = false;  ///< set by MarkAfter once its wait is over
    int rolled = 0;          ///< the last Roll
    bool sameAsFirst = false;  ///< whether the last Roll gave what the first one gave
    int touchCount = 0;
    kd::Vec3 lastTouch;  ///< x, y in pixels of the first touch; z its phase (0 began .. 4 canceled)
    kd::Vec3 tilt;       ///< the acceleration in g
    bool keyHeld = false;
    int keyDowns = 0;

    // ---- statics ----
    static int counter;
    static float gauge;
    static bool switched;
    static std::string note;
    static std::vector<int> history;

    void start() override;
    void update() override;

    // ---- handlers ----
    void Ping();
    void Down();
    void Up();
    void TakeInt(int v);
    void TakeFloat(float v);
    void TakeBool(bool v);
    void TakeText(std::string v);
    /// Writes `line` to the log.
    void Say(std::string line);
    /// Sets `marked` after `seconds` of scaled game time.
    void MarkAfter(float seconds);
    /// Draws a whole number from 0 to `max` from the game's random source.
    void Roll(int max);
    void SetTimeScale(float scale);
    void LoadScene(std::string name);

private:
    void record(const char* handler);
    kd::Routine markLater(float seconds);

    std::optional<int> firstRoll_;
};
