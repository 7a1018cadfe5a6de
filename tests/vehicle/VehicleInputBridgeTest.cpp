// The input bridge's drive rule, steering and key codes, as tables.

#include <gtest/gtest.h>

#include <string>

#include "sandbox/KeyboardDriving.h"
#include "driving/steer.h"
#include "vehicle/VehicleInputBridge.h"

namespace {

// One row of the drive table: the arguments for translate in their order, then the result. Rows
// are filled by position, so moving a field here changes the meaning of every row.
struct DriveCase {
    const char* what;
    int gaz, fren, brake, elFreni;
    // 500 is full lock, and steering is the negated share of it: 250 gives -0.5, and -700 gives
    // 1.4 because nothing clamps it.
    float wheelAngle, forwardSpeed;
    // With continuous set, fren means reverse; without it, fren brakes unless control is set too.
    bool continuous, control;
    VehicleInputs expected;  // steering, throttle, brake, handbrake
};

// A throttle of -1 is reverse. In continuous mode fren beats both other pedals, and gaz beats
// brake. Gaz turns into braking only below a forward speed of -0.1: at -0.11 the result is brake
// 1, at exactly -0.1 it is throttle 1.
const DriveCase kDriveCases[] = {
    // continuous forward and reverse
    {"nothing pressed", 0, 0, 0, 0, 0, 0, true, false, {0, 0, 0, 0}},
    {"forward", 1, 0, 0, 0, 0, 5, true, false, {0, 1, 0, 0}},
    {"forward from rest", 1, 0, 0, 0, 0, 0, true, false, {0, 1, 0, 0}},
    {"reverse", 0, 1, 0, 0, 0, 0, true, false, {0, -1, 0, 0}},
    {"throttle and reverse together: reverse wins", 1, 1, 0, 0, 0, 3, true, false, {0, -1, 0, 0}},
    {"reverse ignores the brake pedal", 0, 1, 1, 0, 0, 0, true, false, {0, -1, 0, 0}},
    {"gaz released, brake held", 0, 0, 1, 0, 0, 10, true, false, {0, 0, 1, 0}},
    {"forward pedal while rolling back brakes", 1, 0, 0, 0, 0, -2, true, false, {0, 0, 1, 0}},
    {"rolling back just past the gate still brakes", 1, 0, 0, 0, 0, -0.11f, true, false, {0, 0, 1, 0}},
    {"rolling back at the gate drives", 1, 0, 0, 0, 0, -0.1f, true, false, {0, 1, 0, 0}},
    {"forward pedal and brake pedal: the pedal drives", 1, 0, 1, 0, 0, 4, true, false, {0, 1, 0, 0}},
    {"handbrake alone", 0, 0, 0, 1, 0, 8, true, false, {0, 0, 0, 1}},
    {"handbrake with throttle", 1, 0, 0, 1, 0, 8, true, false, {0, 1, 0, 1}},
    // steering: the wheel turned left is positive, the vehicle's left negative
    {"wheel 250 is half left", 0, 0, 0, 0, 250, 0, true, false, {-0.5f, 0, 0, 0}},
    {"wheel full left", 0, 0, 0, 0, 500, 0, true, false, {-1, 0, 0, 0}},
    {"wheel full right", 0, 0, 0, 0, -500, 0, true, false, {1, 0, 0, 0}},
    {"tilt past the lock is passed on", 0, 0, 0, 0, -700, 0, true, false, {1.4f, 0, 0, 0}},
    // separate pedals: fren is the brake unless Control selects reverse
    {"separate: forward", 1, 0, 0, 0, 0, 0, false, false, {0, 1, 0, 0}},
    {"separate: fren brakes", 0, 1, 0, 0, 0, 5, false, false, {0, 0, 1, 0}},
    {"separate: both pedals", 1, 1, 0, 0, 0, 5, false, false, {0, 1, 1, 0}},
    {"separate: Control makes fren reverse", 1, 1, 0, 0, 0, 5, false, true, {0, -1, 0, 0}},
    {"separate: Control with nothing pressed", 0, 0, 0, 0, 0, 5, false, true, {0, 0, 0, 0}},
    {"separate: the brake flag is not read", 0, 0, 1, 0, 0, 5, false, false, {0, 0, 0, 0}},
};

// Every input is passed as an argument, so a row needs no scene or vehicle and does not depend on
// the row before it.
TEST(VehicleInputBridge, DriveRule) {
    for (const DriveCase& c : kDriveCases) {
        const VehicleInputs got = VehicleInputBridge::translate(
            c.gaz, c.fren, c.brake, c.elFreni, c.wheelAngle, c.forwardSpeed, c.continuous, c.control);
        // EXPECT rather than ASSERT, so one wrong channel hides neither the other three nor the
        // remaining rows.
        EXPECT_FLOAT_EQ(got.steering, c.expected.steering) << c.what;
        EXPECT_FLOAT_EQ(got.throttle, c.expected.throttle) << c.what;
        EXPECT_FLOAT_EQ(got.brake, c.expected.brake) << c.what;
        EXPECT_FLOAT_EQ(got.handbrake, c.expected.handbrake) << c.what;
    }
}

TEST(VehicleInputBridge, KeyCodes) {
    // Lower-case letters and digits go by their character codes, 'r' being 114. The last rows
    // probe codes below, between and beyond the named ones. Holding the name as std::string makes
    // the comparison go by content, not by pointer.
    struct Row { int code; std::string name; } rows[] = {
        {13, "return"}, {305, "right ctrl"}, {306, "left ctrl"}, {32, "space"}, {27, "escape"},
        {'r', "r"}, {'a', "a"}, {'z', "z"}, {'0', "0"}, {'9', "9"}, {273, "up"}, {276, "left"},
        {0, ""}, {-1, ""}, {'A', ""}, {100000, ""}};
    for (const Row& r : rows) EXPECT_EQ(VehicleInputBridge::keyName(r.code), r.name) << r.code;
}

// Key events write statics shared by the whole process, so they are cleared around each test.
class KeyboardDrivingTest : public ::testing::Test {
protected:
    KeyboardDrivingTest() { clear(); }
    // Needed after the test as well, because its last part leaves gaz at 1.
    ~KeyboardDrivingTest() override { clear(); }
    static void clear() {
        VehicleInputBridge::gaz = VehicleInputBridge::fren = VehicleInputBridge::elFreni = 0;
        steer::wheelAngle = 0;
    }
};

// The rows build on each other: keys stay held from one row to the next, so they cannot be
// reordered or run singly. All four values are checked after each event, which also catches a key
// that disturbs another key's flag.
TEST_F(KeyboardDrivingTest, KeysWriteTheSharedFlags) {
    struct Row {
        const char* key;
        bool down;
        int gaz, fren, elFreni;
        // Plus or minus the 500 handed to apply, positive for left as in the drive table, where
        // 500 becomes a steering of -1.
        float wheel;
    } rows[] = {
        // a sequence: each row's flags are the state after its key event
        {"up", true, 1, 0, 0, 0},
        {"space", true, 1, 0, 1, 0},
        {"left", true, 1, 0, 1, 500},
        {"right", true, 1, 0, 1, -500},  // the last side pressed wins
        {"left", false, 1, 0, 1, -500},  // releasing the other side keeps the held one
        {"right", false, 1, 0, 1, 0},
        {"space", false, 1, 0, 0, 0},
        {"up", false, 0, 0, 0, 0},
        {"down", true, 0, 1, 0, 0},
        {"down", false, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        // True means the key is a driving key, even when the event changes nothing, as when left
        // is released while right holds the wheel at -500.
        EXPECT_TRUE(KeyboardDriving::apply(r.key, r.down, 500));
        // Key first, then event: "up down" is the up key being pressed.
        const std::string at = std::string(r.key) + (r.down ? " down" : " up");
        EXPECT_EQ(VehicleInputBridge::gaz, r.gaz) << at;
        EXPECT_EQ(VehicleInputBridge::fren, r.fren) << at;
        EXPECT_EQ(VehicleInputBridge::elFreni, r.elFreni) << at;
        EXPECT_FLOAT_EQ(steer::wheelAngle, r.wheel) << at;
    }
    VehicleInputBridge::gaz = 1;  // set by a script: other keys leave it alone
    // A key outside the driving set is reported as not handled, which is a different result from a
    // handled key that changes nothing.
    EXPECT_FALSE(KeyboardDriving::apply("a", true, 500));
    EXPECT_EQ(VehicleInputBridge::gaz, 1);
}

}  // namespace
