#include "game/core/MusicPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "game/core/MusicCue.h"

namespace game {

namespace {

// A loop renders on another thread ahead of its play, where it will be heard (never headless).
void RenderAhead(engine::Engine& e, const engine::AudioClip* loop) {
    const auto* audio = e.GetModule<engine::AudioSystem>();
    if (loop && audio && audio->heard()) loop->RenderInBackground();
}

}  // namespace

void MusicPlayer::Describe(engine::Schema<MusicPlayer>& s) { s.Field("defaultLoop", &MusicPlayer::defaultLoop); }

void MusicPlayer::Awake() {
    engine().KeepAcrossLoads(object());
    if (Instance) {
        engine().Destroy(object());
        return;
    }
    Instance = this;
    source_ = Get<engine::AudioSource>();
    if (source_) volume_ = source_->volume;
    // The menus' loop is the first one most starts play: it renders while the next scene loads.
    RenderAhead(engine(), defaultLoop.ptr);
}

const engine::AudioClip* MusicPlayer::CurrentLoop() const {
    if (fadeLeft_ > 0) return next_;
    return source_ && source_->isPlaying() ? source_->clip.ptr : nullptr;
}

void MusicPlayer::Update() {
    if (!source_) return;
    // Real time: the music changes while a screen has the game frozen too.
    if (fadeLeft_ > 0) {
        fadeLeft_ -= engine().time.unscaledDeltaTime;
        if (fadeLeft_ > 0)
            source_->volume = volume_ * fadeLeft_ / kFadeSeconds;
        else
            PlayNow(next_);
    }
    if (engine().activeSceneName() == scene_) return;
    scene_ = engine().activeSceneName();

    const MusicCue* cue = engine().FindComponent<MusicCue>();
    if (cue && !cue->loop) return;
    const engine::AudioClip* wanted = cue ? cue->loop.ptr : defaultLoop.ptr;
    if (wanted == CurrentLoop()) return;
    // Rendered during the fade (or, with nothing to fade, as soon as it can), not in a frame.
    RenderAhead(engine(), wanted);
    if (source_->isPlaying() && fadeLeft_ <= 0) {
        next_ = wanted;
        fadeLeft_ = kFadeSeconds;
    } else if (fadeLeft_ > 0) {
        next_ = wanted;  // the fade already running leads to the newest choice
    } else {
        PlayNow(wanted);
    }
}

void MusicPlayer::PlayNow(const engine::AudioClip* loop) {
    fadeLeft_ = 0;
    next_ = nullptr;
    source_->volume = volume_;
    source_->Stop();
    if (!loop) return;
    source_->clip.ptr = loop;
    source_->clip.name = loop->name();
    source_->loop = true;
    source_->Play();
}

}  // namespace game
