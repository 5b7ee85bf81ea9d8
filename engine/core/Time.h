#pragma once
// The engine's clocks, read by components. Written only by the engine's frame loop.

namespace engine {

struct Time {
    /// Scaled seconds since the active scene loaded; inside the fixed phase, the fixed clock of the
    /// current step. Counted from each scene's load, so a single-precision clock is as fine late in a
    /// long session as in the first level, and a level plays the same whatever was played before it.
    float time = 0;
    /// Scaled seconds of this frame; inside the fixed phase, fixedDeltaTime.
    float deltaTime = 0;
    /// Length of one physics step in scaled seconds.
    float fixedDeltaTime = 0.02f;
    /// Scaled time since the scene loaded at the current (or last) fixed step.
    float fixedTime = 0;
    /// Multiplier from real to game time; 0 freezes the game (physics, sequences, delayed calls).
    float timeScale = 1;
    /// Real seconds since start and of this frame, unaffected by timeScale.
    float unscaledTime = 0;
    float unscaledDeltaTime = 0;
    /// Longest real frame the game will simulate; longer frames are cut to this.
    float maximumDeltaTime = 1.0f / 3.0f;
    /// Frames per second the window loop aims for.
    int targetFrameRate = 60;
    /// Frames completed since start.
    long frameCount = 0;
    /// True while FixedUpdate, the physics step and its events run.
    bool inFixedStep = false;
};

}  // namespace engine
