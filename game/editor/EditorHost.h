#pragma once
// Keeps the level editor alive across the scene loads of its rides, on an object kept across loads,
// and hands it each frame's input at the very start of the frame, the one point where it may load a
// scene at once. The engine calls it there through the EditorFrameHook module (AddEditorFrameHook,
// once per engine). When the editor is left (Escape while editing) or cannot open, the host loads its
// exit scene and goes.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "game/editor/LevelEditor.h"

namespace game {

class EditorHost : public engine::Component {
public:
    /// The editor, once open.
    std::unique_ptr<LevelEditor> editor;
    /// What to open at the next frame start (the level's name, and whether to ride it at once).
    std::string pendingLevel;
    bool pendingRide = false;
    /// The scene loaded when the editor is left.
    std::string exitScene = "MainMenu";

    /// Opens what is pending, or polls the editor's input; closes when the editor asks.
    void FrameStart();

    /// The host of the engine's scene, if any.
    static EditorHost* Find(engine::Engine& engine);
};

/// Makes a host that opens the editor on `nameOrPath` of the player's levels beside the current save,
/// at the next frame start (`ride`: riding it at once). Safe to call from a button press.
EditorHost& OpenEditorLater(engine::Engine& engine, const std::string& nameOrPath, bool ride);
/// Opens the editor now (outside a frame: start-up); throws what LevelEditor's constructor throws.
EditorHost& OpenEditorNow(engine::Engine& engine, PlayerLevels levels, const std::string& nameOrPath, bool ride);

/// Adds the module that gives the host its frame start (once; harmless when called again).
void AddEditorFrameHook(engine::Engine& engine);

/// The player's levels beside the save in use (GameDataTarvo's store), or beside the default save.
PlayerLevels PlayerLevelsOfSave();

}  // namespace game
