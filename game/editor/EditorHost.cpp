/*
 * Runs the level editor from a host object that outlives scene loads. OpenEditorLater only notes a
 * level name, which FrameStart opens at the next frame start, while OpenEditorNow builds the
 * editor on the spot. From then on FrameStart polls the editor each frame until it asks to close.
 * MakeHost replaces an earlier host, so one editor is open at a time.
 */
#include "game/editor/EditorHost.h"

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/GameDataTarvo.h"

namespace game {

namespace {

class EditorFrameHook final : public engine::Module {
public:
    void OnFrameStart(engine::Engine& engine) override {
        if (EditorHost* host = EditorHost::Find(engine)) host->FrameStart();
    }
};

// Back to the player's levels when they are in the build, else to the main menu.
std::string ExitSceneOf(engine::Engine& engine) {
    return engine.BuildIndexOf("editor/MyLevels") >= 0 ? "editor/MyLevels" : "MainMenu";
}

EditorHost& MakeHost(engine::Engine& engine) {
    // Destroyed at once, so that Find does not meet two hosts; the old host's editor goes with it.
    if (EditorHost* old = EditorHost::Find(engine)) engine.DestroyImmediate(old->object());
    engine::Object& o = engine.CreateObject("LevelEditor");
    engine.KeepAcrossLoads(o);
    EditorHost& host = o.Add<EditorHost>();
    host.exitScene = ExitSceneOf(engine);
    return host;
}

}  // namespace

EditorHost* EditorHost::Find(engine::Engine& engine) {
    for (engine::Object* root : engine.roots())
        if (!root->IsDestroying())
            if (auto* host = root->Get<EditorHost>()) return host;
    return nullptr;
}

void EditorHost::FrameStart() {
    engine::Engine& e = engine();
    if (!pendingLevel.empty()) {
        // The name is taken out before the editor is built, so a level that fails to open is not
        // tried again next frame.
        const std::string name = std::move(pendingLevel);
        pendingLevel.clear();
        try {
            editor = std::make_unique<LevelEditor>(e, PlayerLevelsOfSave(), name);
            if (pendingRide) editor->Ride(std::nullopt);
        } catch (const std::exception& ex) {
            engine::Log::Error("the level editor cannot open \"{}\": {}", name, ex.what());
            editor.reset();
            e.LoadScene(exitScene);
            e.Destroy(object());
        }
        // Polling begins on the frame after the opening.
        return;
    }
    if (!editor) return;
    editor->Poll();
    if (editor->closeRequested()) {
        editor.reset();
        // The exit scene starts at normal speed, whatever time scale the editor left.
        e.time.timeScale = 1;
        e.LoadScene(exitScene);
        e.Destroy(object());
    }
}

EditorHost& OpenEditorLater(engine::Engine& engine, const std::string& nameOrPath, bool ride) {
    EditorHost& host = MakeHost(engine);
    host.pendingLevel = nameOrPath;
    host.pendingRide = ride;
    return host;
}

EditorHost& OpenEditorNow(engine::Engine& engine, PlayerLevels levels, const std::string& nameOrPath, bool ride) {
    // Built before the host: if the constructor throws, no new host is made and an existing one
    // stays.
    auto editor = std::make_unique<LevelEditor>(engine, std::move(levels), nameOrPath);
    if (ride) editor->Ride(std::nullopt);
    EditorHost& host = MakeHost(engine);
    host.editor = std::move(editor);
    return host;
}

void AddEditorFrameHook(engine::Engine& engine) {
    // A second hook would run FrameStart twice in one frame.
    if (!engine.GetModule<EditorFrameHook>()) engine.AddModule<EditorFrameHook>();
}

PlayerLevels PlayerLevelsOfSave() {
    const engine::KeyValueStore* store = GameDataTarvo::store();
    return PlayerLevels(PlayerLevels::FolderBeside(store ? store->path() : engine::KeyValueStore::DefaultPath()));
}

}  // namespace game
