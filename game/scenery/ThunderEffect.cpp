/*
 * Runs the storm as a coroutine: Start schedules Thunder, which starts WaitAndThunder, and that
 * strikes first and waits afterwards.
 */
#include "game/scenery/ThunderEffect.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/data/Schema.h"

namespace game {

void ThunderEffect::Describe(engine::Schema<ThunderEffect>& s) {
    s.Field("animator", &ThunderEffect::animator);
    s.Field("audio", &ThunderEffect::audio);
    s.Operation("Thunder", &ThunderEffect::Thunder);
}

void ThunderEffect::Start() {
    Invoke(kFirstStrikeDelay, [this] { Thunder(); });
}

void ThunderEffect::Thunder() { StartSequence(WaitAndThunder()); }

engine::Sequence ThunderEffect::WaitAndThunder() {
    // The co_await at the end is where each round hands control back; without it the loop would
    // never leave the frame.
    for (;;) {
        // From the start even mid-flash, so a strike always shows its whole flash.
        if (engine::Animator* a = animator.Get()) a->Play(kThunderState, -1, 0.0f);
        // Drawn even without an audio source, so the engine's random sequence advances the same
        // either way.
        const float pitch = 1.0f + engine().random.Range(-0.1f, 0.1f);
        if (engine::AudioSource* s = audio.Get()) {
            s->pitch = pitch;
            s->Play();
        }
        co_await engine::Wait(static_cast<float>(engine().random.Range(7, 20)));
    }
}

}  // namespace game
