/*
 * Turns hook calls into text lines in the order they arrive, so tests can compare whole sequences.
 * The journal is held by reference and must outlive the component, including the calls made during
 * engine teardown.
 */
#pragma once
// A component that writes every hook it receives into a shared journal, "name.Hook".

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace test {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
public:
    Recorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    std::function<void(Recorder&)> onAwake, onStart, onUpdate;

    // The line is written before the callback runs, so whatever the callback journals comes after
    // it.
    void Awake() override { Note("Awake"); if (onAwake) onAwake(*this); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); if (onStart) onStart(*this); }
    void FixedUpdate() override { if (recordFrames) Note("FixedUpdate"); }
    void Update() override { if (recordFrames) Note("Update"); if (onUpdate) onUpdate(*this); }
    void LateUpdate() override { if (recordFrames) Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }

    // Off by default; otherwise per-frame hooks would fill journals that check one-time hooks.
    bool recordFrames = false;
    const std::string& label() const { return label_; }

private:
    void Note(const char* hook) { journal_.push_back(label_ + "." + hook); }
    Journal& journal_;
    std::string label_;
};

}  // namespace test
