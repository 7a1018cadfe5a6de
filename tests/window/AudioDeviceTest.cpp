// The sound card path, heard through OpenAL Soft's wave-file writer instead of speakers: scenes
// play, the writer records the mix in real time, and the recording is measured.
//
// OpenAL Soft reads its driver and configuration once per process, at its first call, so the
// writer is set up before any device opens and every test here records into the same file
// (each opening starts it afresh). The test without a device runs in a process of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/window/AudioDevice.h"
#include "tests/platform/EngineFixture.h"

namespace kd {
namespace {

using Clock = std::chrono::steady_clock;

struct Recording {
    int rate = 0;
    std::vector<float> mono;  // channels averaged
    std::vector<float> left, right;  // the first two channels

    // RMS between two times in seconds.
    double rms(double from, double to) const {
        const std::size_t a = std::min(mono.size(), std::size_t(std::max(0.0, from) * rate));
        const std::size_t b = std::min(mono.size(), std::size_t(std::max(0.0, to) * rate));
        double sum = 0;
        for (std::size_t i = a; i < b; ++i) sum += double(mono[i]) * mono[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
    }
    static double rmsOf(const std::vector<float>& v, double from, double to, int rate) {
        const std::size_t a = std::min(v.size(), std::size_t(from * rate)), b = std::min(v.size(), std::size_t(to * rate));
        double sum = 0;
        for (std::size_t i = a; i < b; ++i) sum += double(v[i]) * v[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
    }
    // Time of the first sample above `level`, or -1.
    double onset(float level = 0.02f) const {
        for (std::size_t i = 0; i < mono.size(); ++i)
            if (std::fabs(mono[i]) > level) return double(i) / rate;
        return -1;
    }
    // Frequency between two times from rising zero crossings, interpolated.
    double hz(double from, double to) const {
        const std::size_t a = std::size_t(from * rate), b = std::min(mono.size(), std::size_t(to * rate));
        double first = -1, last = -1;
        int n = 0;
        for (std::size_t i = a + 1; i < b; ++i)
            if (mono[i - 1] < 0 && mono[i] >= 0) {
                const double t = double(i - 1) + mono[i - 1] / double(mono[i - 1] - mono[i]);
                if (first < 0) first = t;
                last = t;
                ++n;
            }
        return n > 1 ? (n - 1) * double(rate) / (last - first) : 0.0;
    }
};

uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Reads a RIFF wave of 16-bit, 32-bit integer or 32-bit float samples.
Recording readWave(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Recording r;
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0) return r;
    int channels = 0, bits = 0;
    bool isFloat = false;
    std::size_t pos = 12;
    while (pos + 8 <= d.size()) {
        const uint32_t size = le32(&d[pos + 4]);
        const unsigned char* body = &d[pos + 8];
        if (std::memcmp(&d[pos], "fmt ", 4) == 0 && pos + 8 + 16 <= d.size()) {
            uint16_t format = le16(body);
            channels = le16(body + 2);
            r.rate = int(le32(body + 4));
            bits = le16(body + 14);
            if (format == 0xFFFE && size >= 40) format = le16(body + 24);  // extensible: sub-format
            isFloat = format == 3;
        } else if (std::memcmp(&d[pos], "data", 4) == 0 && channels > 0) {
            // A writer still open leaves the size unset: read to the end then.
            std::size_t bytes = std::min<std::size_t>(size ? size : d.size(), d.size() - pos - 8);
            const std::size_t frame = std::size_t(channels) * std::size_t(bits / 8);
            for (std::size_t f = 0; f + frame <= bytes; f += frame) {
                double sum = 0;
                for (int c = 0; c < channels; ++c) {
                    const unsigned char* s = body + f + std::size_t(c) * std::size_t(bits / 8);
                    if (bits == 16)
                        sum += int16_t(le16(s)) / 32768.0;
                    else if (isFloat) {
                        float v;
                        std::memcpy(&v, s, 4);
                        sum += v;
                    } else
                        sum += int32_t(le32(s)) / 2147483648.0;
                }
                r.mono.push_back(float(sum / channels));
                auto sample = [&](int c) {
                    const unsigned char* s = body + f + std::size_t(c) * std::size_t(bits / 8);
                    return bits == 16 ? int16_t(le16(s)) / 32768.0f : 0.0f;
                };
                r.left.push_back(sample(0));
                r.right.push_back(sample(channels > 1 ? 1 : 0));
            }
            break;
        }
        pos += 8 + size + (size & 1);
    }
    return r;
}

const std::string& waveFile() {
    static const std::string path = "/tmp/kestrala-audio-" + std::to_string(getpid()) + ".wav";
    return path;
}

const std::string& confFile() {
    static const std::string path = "/tmp/kestrala-audio-" + std::to_string(getpid()) + ".conf";
    return path;
}

// Points OpenAL Soft at the wave writer. The environment must be set before the process's
// first AL call; the file is read at that call (written anew for every test, removed after).
void useWaveWriter() {
    std::ofstream(confFile()) << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\n"
                                 "sample-type = int16\ndither = false\nhrtf = false\n"
                                 "[wave]\nfile = " << waveFile() << "\n";
    setenv("ALSOFT_CONF", confFile().c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
}

class AudioDeviceTest : public test::EngineFixture {
protected:
    AudioDeviceTest() {
        useWaveWriter();
        AudioListener::resetGlobals();
    }
    ~AudioDeviceTest() override {
        AudioListener::resetGlobals();
        std::remove(waveFile().c_str());
        std::remove(confFile().c_str());
    }

    // A scene with a listener and one flat source named "S" with the given extra fields.
    AudioSource* sceneWithSource(const std::string& fields) {
        loadScene("sound", R"({"objects": [
            {"name": "Camera", "components": [{"type": "AudioListener"}]},
            {"name": "S", "components": [{"type": "AudioSource", )" + fields + R"(}]}]})");
        return comp<AudioSource>("S");
    }

    // Opens the device, runs `script` with a clock (seconds since opening) and returns what
    // was recorded once the device is closed.
    Recording record(const std::function<void(AudioDevice&, const std::function<double()>&)>& script) {
        std::string error;
        std::unique_ptr<AudioDevice> device = AudioDevice::open(error);
        EXPECT_TRUE(device) << error;
        if (!device) return {};
        const Clock::time_point start = Clock::now();
        auto now = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
        script(*device, now);
        device.reset();
        return readWave(waveFile());
    }

    // Frames of the game for `seconds` of real time: the engine's frame, then the device's.
    void run(AudioDevice& d, double seconds) {
        const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        do {
            step();
            d.update(scene());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (Clock::now() < end);
    }
};

TEST_F(AudioDeviceTest, PitchScalesTheFrequencyAndListenerVolumeScalesTheLevel) {
    struct Case {
        float pitch, listenerVolume;
        double hz;      // expected, 0: silent
    } cases[] = {
        {1, 1, 440}, {2, 1, 880}, {0.5f, 1, 220}, {2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + " volume " + std::to_string(c.listenerVolume));
        AudioSource* s = sceneWithSource(R"("clip": "tone_440", "loop": true, "pitch": )" + std::to_string(c.pitch));
        ASSERT_TRUE(s);
        AudioListener::setVolume(c.listenerVolume);
        Recording r = record([&](AudioDevice& d, const auto&) { run(d, 0.6); });
        ASSERT_EQ(r.rate, 44100);
        ASSERT_GT(r.mono.size(), std::size_t(0.5 * r.rate));
        const double on = r.onset();
        if (c.hz == 0) {
            EXPECT_LT(on, 0) << "first sound at " << on << " s";
            EXPECT_LT(r.rms(0, 1e9), 1e-4);
            continue;
        }
        ASSERT_GE(on, 0);
        EXPECT_NEAR(r.hz(on + 0.05, on + 0.4), c.hz, 3);
        EXPECT_GT(r.rms(on + 0.05, on + 0.4), 0.1);  // the tone's 0.5 peak, panned to the middle
    }
}

TEST_F(AudioDeviceTest, PauseSilencesAndResumeCarriesOn) {
    struct Case {
        const char* what;
        std::function<void(AudioSource&, bool)> pause;
    } cases[] = {
        {"the pause menu", [](AudioSource&, bool on) { AudioListener::setPause(on); }},
        {"the source", [](AudioSource& s, bool on) { on ? s.pause() : s.unPause(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource* s = sceneWithSource(R"("clip": "tone_440", "loop": true)");
        ASSERT_TRUE(s);
        double paused = 0, resumed = 0, end = 0;
        Recording r = record([&](AudioDevice& d, const auto& now) {
            run(d, 0.4);
            c.pause(*s, true);
            paused = now();
            run(d, 0.5);
            EXPECT_EQ(s->isPlaying(), !s->isPaused());  // the menu's pause leaves the source's own state
            c.pause(*s, false);
            resumed = now();
            run(d, 0.4);
            end = now();
        });
        const double on = r.onset();
        ASSERT_GE(on, 0);
        ASSERT_LT(on, paused);
        EXPECT_GT(r.rms(on + 0.05, paused - 0.05), 0.1);
        // The middle of the pause: the recording's clock is the mixer's, and a busy machine
        // shifts it against the wall clock by some tens of milliseconds either way.
        EXPECT_LT(r.rms(paused + 0.2, resumed - 0.1), 1e-3);
        EXPECT_GT(r.rms(resumed + 0.15, end - 0.05), 0.1);
        EXPECT_TRUE(s->isPlaying());
    }
}

TEST_F(AudioDeviceTest, HighPassRemovesALowTone) {
    struct Case {
        const char* fields;
        bool audible;
    } cases[] = {
        {R"("clip": "tone_440", "loop": true)", true},
        {R"("clip": "tone_440", "loop": true, "hasHighPass": true, "highPass": true, "highPassCutoff": 3000, "highPassResonance": 0.7)", false},
        {R"("clip": "tone_440", "loop": true, "hasHighPass": true, "highPass": false, "highPassCutoff": 3000)", true},  // switched off
        {R"("clip": "tone_440", "loop": true, "hasHighPass": true, "highPass": true, "highPassCutoff": 100, "highPassResonance": 0.7)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        ASSERT_TRUE(sceneWithSource(c.fields));
        Recording r = record([&](AudioDevice& d, const auto&) { run(d, 0.5); });
        // Skip the first 0.2 s: whatever starts it, judge the steady tone.
        const double level = r.rms(0.2, 0.45);
        if (c.audible)
            EXPECT_GT(level, 0.1);
        else
            EXPECT_LT(level, 0.01);
    }
}

TEST_F(AudioDeviceTest, OneShotsLayerOverTheLoopAndShortClipsEnd) {
    loadScene("layers", R"({"objects": [
        {"name": "Camera", "components": [{"type": "AudioListener"}]},
        {"name": "S", "components": [{"type": "AudioSource", "clip": "tone_440", "loop": true, "volume": 0.5}]},
        {"name": "Beep", "components": [{"type": "AudioSource", "clip": "horn_13", "pitch": 3}]}]})");
    AudioSource* s = comp<AudioSource>("S");
    AudioSource* beep = comp<AudioSource>("Beep");
    ASSERT_TRUE(s && beep);
    AudioDevice::Stats during{}, after{};
    double shot = 0, end = 0;
    Recording r = record([&](AudioDevice& d, const auto& now) {
        run(d, 0.3);
        shot = now();
        s->playOneShot("horn_0");
        s->playOneShot("horn_6", 0.5f);
        run(d, 0.05);
        during = d.stats();
        run(d, 1.2);
        after = d.stats();
        end = now();
    });
    EXPECT_EQ(during.oneShots, 2);
    EXPECT_EQ(during.voices, 1);  // the loop; the beep's clip (0.43 s at pitch 3) already ended
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(beep->isPlaying());
    EXPECT_EQ(after.voices, 1);
    EXPECT_EQ(after.oneShots, 0);  // both played to their end
    // The loop alone (after the beep), then with the horns on top at half its level.
    EXPECT_NEAR(r.hz(shot - 0.12, shot - 0.02), 440, 3);
    EXPECT_GT(r.rms(shot + 0.1, shot + 0.3), 1.15 * r.rms(shot - 0.12, shot - 0.02));
    EXPECT_NEAR(r.hz(end - 0.25, end - 0.05), 440, 3);  // and the loop went on under them
}

TEST_F(AudioDeviceTest, EchoLeavesATailAfterTheSound) {
    double tail[2] = {0, 0};
    for (int echo = 0; echo < 2; ++echo) {
        SCOPED_TRACE(echo ? "echo" : "dry");
        AudioSource* s = sceneWithSource(std::string(R"("clip": "horn_6", "echoDelay": 0.2, "echoDecay": 0.6, "echo": )") +
                                         (echo ? "true" : "false"));
        ASSERT_TRUE(s);
        double ended = -1;
        Recording r = record([&](AudioDevice& d, const auto& now) {
            while (s->isPlaying() && now() < 2) run(d, 0.01);
            ended = now();
            run(d, 0.5);
        });
        ASSERT_GT(ended, 0);
        tail[echo] = r.rms(ended + 0.05, ended + 0.45);
    }
    EXPECT_LT(tail[0], 1e-3);
    EXPECT_GT(tail[1], 0.01);
}

TEST_F(AudioDeviceTest, PlacedSourcesAreHeardFromTheListenersSide) {
    // Engine axes: x right, y up, z forward; a listener turned by yaw degrees about y.
    struct Case {
        float yaw;
        Vec3 at;
        float blend;
        int side;  // 1 right louder, -1 left louder, 0 even
    } cases[] = {
        {0, {3, 0, 0}, 1, 1},   {0, {-3, 0, 0}, 1, -1}, {90, {0, 0, -3}, 1, 1},
        {90, {0, 0, 3}, 1, -1}, {180, {3, 0, 0}, 1, -1}, {0, {3, 0, 0}, 0, 0},  // flat: no side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("yaw " + std::to_string(c.yaw) + " at " + std::to_string(c.at.x) + "," + std::to_string(c.at.z) +
                     " blend " + std::to_string(c.blend));
        AudioSource* s = sceneWithSource(R"("clip": "tone_440", "loop": true, "spatialBlend": )" + std::to_string(c.blend));
        ASSERT_TRUE(s);
        at("Camera")->transform().setRotation(Quat::euler(0, c.yaw, 0));
        at("S")->transform().setPosition(c.at);
        Recording r = record([&](AudioDevice& d, const auto&) { run(d, 0.4); });
        const double l = Recording::rmsOf(r.left, 0.15, 0.35, r.rate), rr = Recording::rmsOf(r.right, 0.15, 0.35, r.rate);
        ASSERT_GT(l + rr, 0.01);
        if (c.side == 0)
            EXPECT_NEAR(l / rr, 1, 0.05);
        else
            EXPECT_GT(c.side > 0 ? rr / l : l / rr, 1.5) << "left " << l << " right " << rr;
    }
}

TEST_F(AudioDeviceTest, GoneSourcesStopAndTheVoiceCapDropsTheRestQuietly) {
    std::string objects = R"({"name": "Camera", "components": [{"type": "AudioListener"}]})";
    const float pitches[] = {0, -1, -3, 3, 1};  // AL refuses a pitch of 0 or below: clamped
    for (int i = 0; i < AudioDevice::kMaxVoices + 8; ++i)
        objects += R"(, {"name": "L)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i) +
                   R"(, 0, 3], "components": [{"type": "AudioSource", "clip": "engine_)" + std::to_string(i % 19) +
                   R"(", "loop": true, "volume": 0.02, "spatialBlend": 1, "pitch": )" + std::to_string(pitches[i % 5]) + "}]}";
    objects += R"(, {"name": "Nothing", "components": [{"type": "AudioSource", "clip": "no_such_clip"}]})";
    loadScene("many", R"({"objects": [)" + objects + "]}");
    AudioDevice::Stats full{}, fewer{}, none{};
    record([&](AudioDevice& d, const auto&) {
        run(d, 0.1);
        full = d.stats();
        EXPECT_FALSE(comp<AudioSource>("Nothing")->isPlaying());  // an unknown clip ends at once
        for (int i = 0; i < 10; ++i) at("L" + std::to_string(i))->setActive(false);
        engine().destroy(at("L10"));
        run(d, 0.1);
        fewer = d.stats();
        addScene("empty", R"({"objects": []})");
        ASSERT_TRUE(engine().loadNow("empty"));
        run(d, 0.1);
        none = d.stats();
    });
    EXPECT_EQ(full.voices, AudioDevice::kMaxVoices);
    EXPECT_GT(full.dropped, 0);
    EXPECT_EQ(fewer.voices, AudioDevice::kMaxVoices + 8 - 11);  // freed voices went to waiting sources
    EXPECT_EQ(none.voices, 0);
    EXPECT_EQ(none.oneShots, 0);
    EXPECT_GE(none.buffers, 19);  // clips stay uploaded for the next scene
}

// Each case in a fresh process: OpenAL Soft picks its driver once, at its first call.
TEST(AudioDeviceAbsent, NoDeviceMeansNullAndTheNullDriverPlaysNowhere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A driver that does not exist: no device, an error to log, and the game goes on silent.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "kestrala-no-such-driver", 1);
            setenv("ALSOFT_CONF", "/dev/null", 1);
            std::string error;
            std::unique_ptr<AudioDevice> d = AudioDevice::open(error);
            std::_Exit(!d && !error.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // OpenAL Soft's null driver is a device that discards what it mixes: it opens, and the
    // whole path runs without speakers.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "null", 1);
            setenv("ALSOFT_CONF", "/dev/null", 1);
            std::string error;
            std::unique_ptr<AudioDevice> d = AudioDevice::open(error);
            if (!d) std::_Exit(2);
            Log::setEcho(false);
            Engine engine;
            engine.setAssetDir("/nonexistent/kestrala-test-assets");
            engine.registerScene("s", [&engine] {
                return SceneLoader::parse(engine, R"({"objects": [{"name": "S", "components": [
                    {"type": "AudioSource", "clip": "engine_3", "loop": true}]}]})", "s.json");
            });
            if (!engine.loadNow("s")) std::_Exit(3);
            for (int i = 0; i < 3; ++i) {
                engine.frame(1.0 / 60);
                d->update(engine.scene());
            }
            std::_Exit(d->stats().voices == 1 ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kd
