#include "platform/window/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace kd {

namespace {

// Engine axes are left-handed (x right, y up, z forward); OpenAL's are right-handed.
void toAl(Vec3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    // Negating one axis changes handedness, for directions as well as positions: engine (1, 2, 3)
    // becomes (1, 2, -3), and forward (0, 0, 1) becomes AL's default forward (0, 0, -1).
    out[2] = -v.z;
}

struct Efx {
    LPALGENEFFECTS genEffects = nullptr;
    LPALDELETEEFFECTS deleteEffects = nullptr;
    LPALEFFECTI effecti = nullptr;
    LPALEFFECTF effectf = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS genSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS deleteSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI sloti = nullptr;

    // EFX entry points are extensions, looked up at run time with a context current. All seven
    // must be found: with one missing this returns false and `open` turns the echo off.
    bool load() {
        genEffects = reinterpret_cast<LPALGENEFFECTS>(alGetProcAddress("alGenEffects"));
        deleteEffects = reinterpret_cast<LPALDELETEEFFECTS>(alGetProcAddress("alDeleteEffects"));
        effecti = reinterpret_cast<LPALEFFECTI>(alGetProcAddress("alEffecti"));
        effectf = reinterpret_cast<LPALEFFECTF>(alGetProcAddress("alEffectf"));
        genSlots = reinterpret_cast<LPALGENAUXILIARYEFFECTSLOTS>(alGetProcAddress("alGenAuxiliaryEffectSlots"));
        deleteSlots = reinterpret_cast<LPALDELETEAUXILIARYEFFECTSLOTS>(alGetProcAddress("alDeleteAuxiliaryEffectSlots"));
        sloti = reinterpret_cast<LPALAUXILIARYEFFECTSLOTI>(alGetProcAddress("alAuxiliaryEffectSloti"));
        return genEffects && deleteEffects && effecti && effectf && genSlots && deleteSlots && sloti;
    }
};

// One AL source mirroring one AudioSource.
struct Voice {
    ALuint source = 0;
    std::string bufferKey;
    // Starts at -1 so that a new voice differs from its source's count and goes through the rewind
    // in `updateVoice`.
    int playCount = -1;    // the source's playCount last acted on
    // Tells a source that has not been played yet from one that ran to its end, since AL can
    // report both as stopped.
    bool started = false;  // alSourcePlay called since the last rewind
};

// One AL source playing a one-shot of an AudioSource.
struct OneShotVoice {
    ALuint source = 0;
    uint64_t owner = 0;  // serial of the AudioSource
    // The owner's stop count when the shot began. A later stop changes the owner's count, which
    // ends this shot but not those started afterwards.
    int ownerStopCount = 0;
    float volumeScale = 1;
};

// ALSA's error handler: (file, line, function, err, fmt, ...). Declared here so the game needs
// neither ALSA's headers nor a link to it.
extern "C" void silentAlsaError(const char*, int, const char*, int, const char*, ...) {}
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

/// A machine without a sound card must cost one line of the game's own, not ten of ALSA's and
/// OpenAL's: both libraries write their errors to standard error unless told otherwise.
void quietSoundLibraries() {
    // OpenAL Soft's own log; a value the user set stays (it is how its problems are debugged).
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    // ALSA is loaded by OpenAL Soft later; the handler set now is the one it will use. The
    // library stays loaded (no dlclose): the handler must outlive every ALSA call.
    static const bool done = [] {
        void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
        if (!alsa) return false;
        auto set =
            reinterpret_cast<SetAlsaErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
        if (set) set(&silentAlsaError);
        return set != nullptr;
    }();
    (void)done;
}

}  // namespace

// Owns every AL object. A generated source is in exactly one of three places: `freeSources`, a
// `voices` entry or a `oneShots` entry. The destructor relies on this to delete each one once.
struct AudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool hasEfx = false;
    Efx efx;
    ALuint echoEffect = 0, echoSlot = 0;
    // -1 stands for nothing applied yet, so the first echoing source with ordinary settings writes
    // them to the effect.
    float echoDelay = -1, echoDecay = -1;  // settings on the effect now

    std::vector<ALuint> freeSources;
    int generated = 0;
    // Keyed by `keyOf`. A value of 0 records a clip that could not be loaded or uploaded. Entries
    // stay until the device closes.
    std::map<std::string, ALuint> buffers;
    // Keyed by the source's serial, so no AudioSource pointer is held from one frame to the next.
    std::unordered_map<uint64_t, Voice> voices;
    std::vector<OneShotVoice> oneShots;
    int dropped = 0;

    // Teardown order matters. AL refuses to delete a buffer still attached to a source, or an
    // effect slot still used by a send, so sources go first. The context must stay current until
    // the last AL object is deleted, and the device closes after its context.
    ~Impl() {
        for (auto& [serial, v] : voices) alSourceStop(v.source);
        for (OneShotVoice& o : oneShots) alSourceStop(o.source);
        std::vector<ALuint> all = freeSources;
        for (auto& [serial, v] : voices) all.push_back(v.source);
        for (OneShotVoice& o : oneShots) all.push_back(o.source);
        for (ALuint s : all) {
            alSourcei(s, AL_BUFFER, 0);
            alDeleteSources(1, &s);
        }
        // Entries holding 0 need no check, as AL ignores deletion of buffer name 0.
        for (auto& [key, b] : buffers) alDeleteBuffers(1, &b);
        if (hasEfx) {
            // If the context could not be made, `hasEfx` may be true with no entry points loaded.
            // Both ids are still 0 then, so neither null pointer is called.
            if (echoSlot) efx.deleteSlots(1, &echoSlot);
            if (echoEffect) efx.deleteEffects(1, &echoEffect);
        }
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    // ---- pools ----
    ALuint acquire() {
        if (!freeSources.empty()) {
            ALuint s = freeSources.back();
            freeSources.pop_back();
            return s;
        }
        if (generated >= kMaxVoices) return 0;
        // AL keeps an error until it is read, so an old one is cleared first; otherwise it would
        // look like a failure of the call below.
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR || s == 0) return 0;
        ++generated;
        return s;
    }
    // The caller must also drop its own record of the source, or two sounds would share it. Gain,
    // pitch and position keep their old values here; `applySettings` overwrites them for the next
    // user.
    void release(ALuint s) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        if (hasEfx) alSource3i(s, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
        freeSources.push_back(s);
    }

    // ---- clips ----
    static std::string keyOf(const std::string& clip, const AudioSource& s) {
        std::string key = AudioClips::resolve(clip);
        if (s.hasHighPass && s.highPass) {
            char buf[64];
            // Clip "horn" at cut-off 1000 and resonance 1 gives "horn|hp 1000 1.00". The rounding
            // lets near settings share a copy: 1000.2 and 1000.4 both use the one made first.
            std::snprintf(buf, sizeof buf, "|hp %.0f %.2f", double(s.highPassCutoff), double(s.highPassResonance));
            key += buf;
        }
        return key;
    }
    // The AL buffer of a clip as this source plays it (filtered when its high-pass is on); 0
    // for an unknown clip or an upload that failed.
    ALuint bufferFor(const std::string& clipName, const AudioSource& s, const std::string& key) {
        auto it = buffers.find(key);
        if (it != buffers.end()) return it->second;
        const AudioClip* clip = AudioClips::get(clipName);
        ALuint b = 0;
        if (clip && !clip->samples.empty()) {
            std::vector<int16_t> pcm;
            if (s.hasHighPass && s.highPass)
                pcm = synth::highPassed(*clip, std::max(10.0f, s.highPassCutoff), std::clamp(s.highPassResonance, 0.1f, 10.0f)).pcm16();
            else
                pcm = clip->pcm16();
            alGetError();
            alGenBuffers(1, &b);
            alBufferData(b, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->sampleRate);
            if (alGetError() != AL_NO_ERROR) {
                if (b) alDeleteBuffers(1, &b);
                b = 0;
            }
        }
        buffers.emplace(key, b);  // a failure is remembered too: no retry every frame
        return b;
    }

    // ---- per-source settings ----
    void applySettings(ALuint al, const AudioSource& s, float volumeScale, bool loop) {
        // A one-shot's scale multiplies the source's volume: 0.8 with a scale of 0.5 plays at 0.4.
        alSourcef(al, AL_GAIN, s.mute ? 0.0f : std::clamp(s.volume * volumeScale, 0.0f, 1.0f));
        // AL needs a pitch above 0: a pitch of 0 or below plays at the slowest rate we allow.
        alSourcef(al, AL_PITCH, std::clamp(s.pitch, 0.01f, 3.0f));
        alSourcei(al, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        // Blend is a switch here, not a mix: 0.5 and above is fully placed in the world, anything
        // below is not. Both branches set the relative flag, position and rolloff, because a
        // pooled source may come from the other kind.
        if (s.spatialBlend >= 0.5f) {
            ALfloat p[3];
            toAl(s.gameObject().transform().position(), p);
            const float ref = std::max(0.01f, s.minDistance);
            alSourcei(al, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcefv(al, AL_POSITION, p);
            alSourcef(al, AL_REFERENCE_DISTANCE, ref);
            // With the clamped inverse model and rolloff 1, gain is the reference distance over
            // the distance: a minimum of 2 gives 0.25 at 8. Past the maximum the gain stops
            // falling rather than reaching silence.
            alSourcef(al, AL_MAX_DISTANCE, std::max(ref, s.maxDistance));
            alSourcef(al, AL_ROLLOFF_FACTOR, 1);
        } else {
            const ALfloat zero[3] = {0, 0, 0};
            // Relative to the listener at zero offset, with no rolloff, the sound stays centred at
            // its full gain wherever the listener goes.
            alSourcei(al, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcefv(al, AL_POSITION, zero);
            alSourcef(al, AL_ROLLOFF_FACTOR, 0);
        }
        if (hasEfx)
            alSource3i(al, AL_AUXILIARY_SEND_FILTER, s.echo ? static_cast<ALint>(echoSlot) : AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    }

    static ALint stateOf(ALuint al) {
        ALint st = AL_STOPPED;
        alGetSourcei(al, AL_SOURCE_STATE, &st);
        return st;
    }

    // Binds `buffer`, keeping the play position when a source switches to a filtered copy.
    static void bind(ALuint al, ALuint buffer, bool keepOffset) {
        // State and offset are read before the stop, which resets them. The stop is needed because
        // AL rejects a new buffer on a playing or paused source.
        ALint offset = 0, state = stateOf(al);
        if (keepOffset) alGetSourcei(al, AL_SAMPLE_OFFSET, &offset);
        alSourceStop(al);
        alSourcei(al, AL_BUFFER, static_cast<ALint>(buffer));
        if (keepOffset && offset > 0) alSourcei(al, AL_SAMPLE_OFFSET, offset);
        if (keepOffset && (state == AL_PLAYING || state == AL_PAUSED)) alSourcePlay(al);
        // A paused source is played and paused again at once, so it holds the restored offset and
        // a later play resumes from there.
        if (keepOffset && state == AL_PAUSED) alSourcePause(al);
    }

    void updateEcho(const std::vector<AudioSource*>& live) {
        if (!hasEfx) return;
        for (const AudioSource* s : live) {
            if (!s->echo) continue;
            // Only the first echoing source is consulted, so this returns when its settings are
            // already on the effect, whatever later sources ask for.
            if (s->echoDelay == echoDelay && s->echoDecay == echoDecay) return;
            echoDelay = s->echoDelay;
            echoDecay = s->echoDecay;
            // Two taps, half the delay apart and at the delay, repeating every delay with the
            // decay as feedback.
            const float d = std::max(0.0f, echoDelay);
            // EFX limits the first tap to 0.207 s and the second gap to 0.404 s. A delay of 0.4
            // gives 0.2 and 0.2; a delay of 0.6 gives 0.207 and 0.393.
            const float first = std::clamp(0.5f * d, AL_ECHO_MIN_DELAY, AL_ECHO_MAX_DELAY);
            efx.effectf(echoEffect, AL_ECHO_DELAY, first);
            efx.effectf(echoEffect, AL_ECHO_LRDELAY, std::clamp(d - first, AL_ECHO_MIN_LRDELAY, AL_ECHO_MAX_LRDELAY));
            // Feedback stays below 1 so that the repeats die away.
            efx.effectf(echoEffect, AL_ECHO_FEEDBACK, std::clamp(echoDecay, AL_ECHO_MIN_FEEDBACK, 0.95f));
            efx.effectf(echoEffect, AL_ECHO_DAMPING, 0.3f);
            // An effect's new settings reach the slot when it is attached again.
            efx.sloti(echoSlot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(echoEffect));
            return;
        }
    }

    void updateListener() {
        alListenerf(AL_GAIN, AudioListener::volume());
        ALfloat pos[3] = {0, 0, 0};
        // The default used when no listener is active, already in AL's axes.
        ALfloat orient[6] = {0, 0, -1, 0, 1, 0};  // engine forward (+z), up
        if (AudioListener* l = AudioListener::active()) {
            const Transform& t = l->gameObject().transform();
            toAl(t.position(), pos);
            toAl(t.forward(), orient);
            toAl(t.up(), orient + 3);
        }
        alListenerfv(AL_POSITION, pos);
        alListenerfv(AL_ORIENTATION, orient);
    }

    void update() {
        const std::vector<AudioSource*>& live = AudioSource::live();
        const bool globalPause = AudioListener::pause();
        updateListener();
        updateEcho(live);

        std::unordered_map<uint64_t, AudioSource*> bySerial;
        bySerial.reserve(live.size());
        for (AudioSource* s : live) bySerial.emplace(s->serial(), s);

        // Sources gone since the last frame fall silent.
        for (auto it = voices.begin(); it != voices.end();) {
            if (!bySerial.count(it->first)) {
                release(it->second.source);
                it = voices.erase(it);
            } else {
                ++it;
            }
        }

        for (AudioSource* s : live) {
            updateVoice(*s, globalPause);
            if (!globalPause) startOneShots(*s);  // held back while paused; they start on resume
        }
        updateOneShots(bySerial, globalPause);
    }

    // Brings one source's voice in line with its state: drop it if unwanted, create it if missing,
    // swap the buffer if the key changed, apply settings, restart on a new play, then pause, play
    // or finish. `it` and `v` are invalid once the voice is erased, so each erasing path ends
    // there.
    void updateVoice(AudioSource& s, bool globalPause) {
        auto it = voices.find(s.serial());
        const bool wanted = (s.isPlaying() || s.isPaused()) && !s.clip.empty();
        if (!wanted) {
            if (it != voices.end()) {
                release(it->second.source);
                voices.erase(it);
            }
            return;
        }
        const std::string key = keyOf(s.clip, s);
        if (it == voices.end()) {
            const ALuint buffer = bufferFor(s.clip, s, key);
            ALuint al = buffer ? acquire() : 0;
            if (!al) {
                // No clip or no voice: this play is dropped; the source counts as ended.
                ++dropped;
                // A looping source is not marked ended, so it tries again on the next update and
                // can start once an AL source is free.
                if (!s.loop) s.markEnded();
                return;
            }
            alSourcei(al, AL_BUFFER, static_cast<ALint>(buffer));
            it = voices.emplace(s.serial(), Voice{al, key, -1, false}).first;
        }
        Voice& v = it->second;
        if (v.bufferKey != key) {
            const ALuint buffer = bufferFor(s.clip, s, key);
            if (!buffer) {
                ++dropped;
                release(v.source);
                voices.erase(it);
                return;
            }
            // Same clip with the filter switched: carry on from the same place.
            const bool sameClip = AudioClips::resolve(s.clip) == v.bufferKey.substr(0, v.bufferKey.find('|'));
            bind(v.source, buffer, sameClip);
            if (!sameClip) v.started = false;
            v.bufferKey = key;
        }
        applySettings(v.source, s, 1, s.loop);
        // A changed count means play was called again, even if the voice is still sounding, so it
        // goes back to the beginning. The state is read after this, so the checks below see the
        // rewound source.
        if (v.playCount != s.playCount()) {
            alSourceRewind(v.source);
            v.started = false;
            v.playCount = s.playCount();
        }
        const ALint state = stateOf(v.source);
        // Returning here keeps a paused voice from being taken for a finished one. A voice not yet
        // started stays that way and begins on resume.
        if (s.isPaused() || globalPause) {
            if (state == AL_PLAYING) alSourcePause(v.source);
            return;
        }
        if (!v.started || state == AL_INITIAL) {
            alSourcePlay(v.source);
            v.started = true;
        } else if (state == AL_PAUSED) {
            alSourcePlay(v.source);
        } else if (state == AL_STOPPED) {
            if (s.loop) {
                alSourcePlay(v.source);
            } else {
                s.markEnded();  // the clip played to its end
                release(v.source);
                voices.erase(it);
            }
        }
    }

    void startOneShots(AudioSource& s) {
        if (s.pendingOneShots().empty()) return;
        for (const AudioSource::OneShot& shot : s.takeOneShots()) {
            // The key is taken once, at the start, so later high-pass changes do not reach a shot
            // already playing. Volume, pitch and position do, through `updateOneShots`.
            const ALuint buffer = bufferFor(shot.clip, s, keyOf(shot.clip, s));
            const ALuint al = buffer ? acquire() : 0;
            if (!al) {
                ++dropped;
                continue;
            }
            alSourcei(al, AL_BUFFER, static_cast<ALint>(buffer));
            applySettings(al, s, shot.volumeScale, false);
            if (s.isPaused())
                alSourcePause(al);  // starts paused: resumes with its source
            else
                alSourcePlay(al);
            oneShots.push_back({al, s.serial(), s.stopCount(), shot.volumeScale});
        }
    }

    void updateOneShots(const std::unordered_map<uint64_t, AudioSource*>& bySerial, bool globalPause) {
        for (std::size_t i = 0; i < oneShots.size();) {
            OneShotVoice& o = oneShots[i];
            auto owner = bySerial.find(o.owner);
            AudioSource* s = owner == bySerial.end() ? nullptr : owner->second;
            const ALint state = stateOf(o.source);
            // Ends with its source (gone or stopped) or at the end of its clip.
            if (!s || s->stopCount() != o.ownerStopCount || state == AL_STOPPED) {
                release(o.source);
                // The last entry fills the gap, so `i` stays put to look at the entry moved in.
                // Order in `oneShots` carries no meaning.
                oneShots[i] = oneShots.back();
                oneShots.pop_back();
                continue;
            }
            applySettings(o.source, *s, o.volumeScale, false);
            const bool hold = globalPause || s->isPaused();
            if (hold && state == AL_PLAYING)
                alSourcePause(o.source);
            else if (!hold && (state == AL_PAUSED || state == AL_INITIAL))
                alSourcePlay(o.source);
            ++i;
        }
    }
};

AudioDevice::AudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because `unique_ptr` needs the complete `Impl` to delete it, and the header only
// declares it.
AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioDevice> AudioDevice::open(std::string& error) {
    auto impl = std::make_unique<Impl>();
    quietSoundLibraries();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        error = "no sound device";
        return nullptr;
    }
    impl->hasEfx = alcIsExtensionPresent(impl->device, "ALC_EXT_EFX") == ALC_TRUE;
    const ALCint withSends[] = {ALC_MAX_AUXILIARY_SENDS, 1, 0};
    impl->context = alcCreateContext(impl->device, impl->hasEfx ? withSends : nullptr);
    if (!impl->context || alcMakeContextCurrent(impl->context) != ALC_TRUE) {
        error = "the audio device refused a context";
        return nullptr;  // Impl's destructor closes what was opened
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    if (impl->hasEfx && impl->efx.load()) {
        alGetError();
        impl->efx.genEffects(1, &impl->echoEffect);
        impl->efx.effecti(impl->echoEffect, AL_EFFECT_TYPE, AL_EFFECT_ECHO);
        impl->efx.genSlots(1, &impl->echoSlot);
        impl->efx.sloti(impl->echoSlot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(impl->echoEffect));
        if (alGetError() != AL_NO_ERROR) {
            if (impl->echoSlot) impl->efx.deleteSlots(1, &impl->echoSlot);
            if (impl->echoEffect) impl->efx.deleteEffects(1, &impl->echoEffect);
            impl->echoSlot = impl->echoEffect = 0;
            impl->hasEfx = false;  // no echo; everything else plays
        }
    } else {
        impl->hasEfx = false;
    }
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl)));
}

void AudioDevice::update(Scene&) { impl_->update(); }

AudioDevice::Stats AudioDevice::stats() const {
    Stats s;
    s.voices = static_cast<int>(impl_->voices.size());
    s.oneShots = static_cast<int>(impl_->oneShots.size());
    int buffers = 0;
    // Remembered failures are stored as 0 and are left out of the count.
    for (auto& [key, b] : impl_->buffers) buffers += b != 0;
    s.buffers = buffers;
    s.dropped = impl_->dropped;
    s.echo = impl_->hasEfx;
    return s;
}

std::string AudioDevice::name() const {
    const ALCchar* n = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
    return n ? n : "";
}

}  // namespace kd
