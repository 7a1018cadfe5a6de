// Audio sources and the listener as state: what a backend will play.

#include <gtest/gtest.h>

#include "platform/AudioListener.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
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

}  // namespace
}  // namespace kd
