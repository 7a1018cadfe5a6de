// Audio sources and the listener as state: what a backend will play.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/GameObject.h"
#include "platform/script/ScriptRunner.h"
#include "tests/platform/EngineFixture.h"

namespace kd {
namespace {

class AudioSourceTest : public test::EngineFixture {
protected:
    ~AudioSourceTest() override { AudioListener::resetGlobals(); }
};

TEST_F(AudioSourceTest, PlayStopAndPause) {
    AudioSource s;  // a detached source: pure state
    EXPECT_FALSE(s.isPlaying());
    s.pause();  // pausing a stopped source does nothing
    EXPECT_FALSE(s.isPaused());
    s.play();
    EXPECT_TRUE(s.isPlaying());
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    s.unPause();
    EXPECT_TRUE(s.isPlaying());
    s.pause();
    s.play();  // play restarts a paused source
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.playCount(), 2);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(s.isPaused());
}

TEST_F(AudioSourceTest, VolumeAndPitchAreClamped) {
    AudioSource s;
    struct Row { float in, volume, pitch; } rows[] = {
        {-1, 0, -1}, {0.4f, 0.4f, 0.4f}, {2, 1, 2}, {7, 1, 3}, {-7, 0, -3}};
    for (const Row& r : rows) {
        s.setVolume(r.in);
        s.setPitch(r.in);
        EXPECT_FLOAT_EQ(s.volume, r.volume) << r.in;
        EXPECT_FLOAT_EQ(s.pitch, r.pitch) << r.in;
    }
}

TEST_F(AudioSourceTest, HighPassIsCreatedOnceAndKeepsItsSettings) {
    AudioSource s;
    EXPECT_FALSE(s.hasHighPass);
    s.enableHighPass(400, 10);
    EXPECT_TRUE(s.hasHighPass);
    EXPECT_TRUE(s.highPass);
    EXPECT_FLOAT_EQ(s.highPassCutoff, 400);
    EXPECT_FLOAT_EQ(s.highPassResonance, 10);
    s.disableHighPass();
    EXPECT_FALSE(s.highPass);
    EXPECT_TRUE(s.hasHighPass);
    s.highPassCutoff = 900;  // tuned in between
    s.enableHighPass(400, 10);
    EXPECT_FLOAT_EQ(s.highPassCutoff, 900);
}

TEST_F(AudioSourceTest, SceneSourcesPlayOnAwakeAndFallSilentWhenDeactivated) {
    loadScene("audio", R"({"objects": [
        {"name": "Engine", "components": [{"type": "AudioSource", "clip": "engine_loop",
            "loop": true, "volume": 3, "pitch": 0.8}]},
        {"name": "Horn", "components": [{"type": "AudioSource", "clip": "horn", "playOnAwake": false}]},
        {"name": "Camera", "components": [{"type": "AudioListener"}]}
    ]})");
    AudioSource* engine = comp<AudioSource>("Engine");
    AudioSource* horn = comp<AudioSource>("Horn");
    ASSERT_TRUE(engine && horn);
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_EQ(engine->clip, "engine_loop");
    EXPECT_TRUE(engine->loop);
    EXPECT_FLOAT_EQ(engine->volume, 1);  // scene data out of range is brought into it
    EXPECT_FLOAT_EQ(engine->pitch, 0.8f);
    EXPECT_FALSE(horn->isPlaying());

    at("Engine")->setActive(false);
    EXPECT_FALSE(engine->isPlaying());
    at("Engine")->setActive(true);  // plays on awake again, as a re-enabled source does
    EXPECT_TRUE(engine->isPlaying());

    EXPECT_EQ(AudioListener::active(), comp<AudioListener>("Camera"));
    at("Camera")->setActive(false);
    EXPECT_EQ(AudioListener::active(), nullptr);
}

TEST_F(AudioSourceTest, ListenerVolumeAndPauseAreGlobal) {
    for (float v : {-0.5f, 0.0f, 0.3f, 1.0f, 4.0f}) {
        AudioListener::setVolume(v);
        EXPECT_FLOAT_EQ(AudioListener::volume(), v < 0 ? 0 : (v > 1 ? 1 : v)) << v;
    }
    // A script's `set static AudioListener.volume` writes the static itself: still read in range.
    struct Frames : FrameDriver {
        explicit Frames(Engine& e) : engine(e) {}
        void runFrame(double dt) override { engine.frame(dt); }
        Engine& engine;
    } driver(engine());
    std::ostringstream out, err;
    ScriptRunner runner(engine(), driver, out, err);
    for (const char* v : {"3", "-2"}) {
        ASSERT_TRUE(runner.runLine(std::string("set static AudioListener.volume ") + v).ok()) << err.str();
        float got = AudioListener::volume();
        EXPECT_TRUE(got >= 0 && got <= 1) << v << " reads " << got;
    }
    AudioListener::setVolume(1);
    AudioListener::setPause(true);
    loadScene("other", R"({"objects": [{"name": "Camera", "components": [{"type": "AudioListener"}]}]})");
    EXPECT_TRUE(AudioListener::pause());  // a scene load keeps the global state
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
}

TEST_F(AudioSourceTest, DestroyedListenerIsForgotten) {
    loadScene("two", R"({"objects": [
        {"name": "A", "components": [{"type": "AudioListener"}]},
        {"name": "B", "components": [{"type": "AudioListener"}]}]})");
    EXPECT_EQ(AudioListener::active(), comp<AudioListener>("A"));
    engine().destroy(at("A"));
    step();
    EXPECT_EQ(AudioListener::active(), comp<AudioListener>("B"));
    ASSERT_TRUE(engine().loadNow("two"));  // old listeners gone, the new scene's A heard
    EXPECT_EQ(AudioListener::active(), comp<AudioListener>("A"));
}

TEST_F(AudioSourceTest, OneShotsQueueOnLiveSourcesOnly) {
    loadScene("shots", R"({"objects": [
        {"name": "Horn", "components": [{"type": "AudioSource", "clip": "horn_0", "playOnAwake": false}]}]})");
    AudioSource* horn = comp<AudioSource>("Horn");
    ASSERT_TRUE(horn);
    horn->play();
    horn->playOneShot("horn_3", 0.5f);
    horn->playOneShot("horn_4", -2);  // a negative scale is silence, not a phase flip
    horn->playOneShot("");            // no clip: nothing to play
    EXPECT_TRUE(horn->isPlaying());   // one-shots leave what plays alone
    ASSERT_EQ(horn->pendingOneShots().size(), 2u);
    EXPECT_EQ(horn->pendingOneShots()[0].clip, "horn_3");
    EXPECT_FLOAT_EQ(horn->pendingOneShots()[0].volumeScale, 0.5f);
    EXPECT_FLOAT_EQ(horn->pendingOneShots()[1].volumeScale, 0);

    std::vector<AudioSource::OneShot> taken = horn->takeOneShots();
    EXPECT_EQ(taken.size(), 2u);
    EXPECT_TRUE(horn->pendingOneShots().empty());

    // Without a backend the queue keeps only the latest ones.
    for (int i = 0; i < 20; ++i) horn->playOneShot("horn_" + std::to_string(i % 15));
    ASSERT_EQ(horn->pendingOneShots().size(), AudioSource::kMaxPendingOneShots);
    EXPECT_EQ(horn->pendingOneShots().back().clip, "horn_4");  // the 20th call, i = 19

    // Deactivation drops the queue; an inactive source queues nothing.
    at("Horn")->setActive(false);
    EXPECT_TRUE(horn->pendingOneShots().empty());
    horn->playOneShot("horn_1");
    EXPECT_TRUE(horn->pendingOneShots().empty());

    AudioSource detached;
    detached.playOneShot("horn_1");
    EXPECT_TRUE(detached.pendingOneShots().empty());
}

TEST_F(AudioSourceTest, LiveListFollowsActivationAndDestruction) {
    loadScene("live", R"({"objects": [
        {"name": "A", "components": [{"type": "AudioSource", "clip": "wind"}]},
        {"name": "B", "active": false, "components": [{"type": "AudioSource", "clip": "skid"}]},
        {"name": "C", "components": [{"type": "AudioSource", "clip": "impact", "playOnAwake": false}]}]})");
    AudioSource* a = comp<AudioSource>("A");
    AudioSource* b = comp<AudioSource>("B");
    AudioSource* c = comp<AudioSource>("C");
    auto isLive = [](AudioSource* s) {
        const auto& v = AudioSource::live();
        return std::find(v.begin(), v.end(), s) != v.end();
    };
    EXPECT_TRUE(isLive(a));
    EXPECT_FALSE(isLive(b));  // inactive objects are no work for the backend
    EXPECT_TRUE(isLive(c));   // live even while silent: it may be played at any time
    EXPECT_EQ(AudioSource::live().size(), 2u);

    const uint64_t first = a->serial();
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, c->serial());
    const int stops = a->stopCount();
    at("A")->setActive(false);
    EXPECT_FALSE(isLive(a));
    EXPECT_EQ(a->serial(), 0u);
    EXPECT_EQ(a->stopCount(), stops + 1);  // deactivation is a stop
    at("A")->setActive(true);
    EXPECT_TRUE(isLive(a));
    EXPECT_GT(a->serial(), first);  // a new life, never an old number

    engine().destroy(at("C"));
    step();
    EXPECT_EQ(AudioSource::live().size(), 1u);
    ASSERT_TRUE(engine().loadNow("live"));  // a scene load replaces every source
    EXPECT_EQ(AudioSource::live().size(), 2u);
    EXPECT_FALSE(isLive(a));
}

TEST_F(AudioSourceTest, EndOfClipStopsTheSourceButNotItsOneShots) {
    loadScene("end", R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": "impact"}]}]})");
    AudioSource* s = comp<AudioSource>("S");
    ASSERT_TRUE(s && s->isPlaying());
    s->playOneShot("horn_2");
    const int stops = s->stopCount();
    s->markEnded();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->isPaused());
    EXPECT_EQ(s->stopCount(), stops);  // not a stop: a backend keeps the one-shot going
    EXPECT_EQ(s->pendingOneShots().size(), 1u);
    s->play();
    EXPECT_TRUE(s->isPlaying());
}

}  // namespace
}  // namespace kd
