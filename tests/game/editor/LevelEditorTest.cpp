// The editor screen driven headless through its input: place, drag, undo, save, and a ride that comes
// back to the same editing state without touching the game's own save.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/core/GameDataTarvo.h"
#include "game/editor/LevelEditor.h"
#include "game/player/PogoSpawner.h"
#include "tests/support/GameWorld.h"

namespace {

namespace fs = std::filesystem;

// Drives a LevelEditor through EditorInput values and reads the effect back from its level
// document. Key builds the input for a single pressed key, while the drag is built by hand because
// pointerHeld has to span several Handle calls. The steps share one editor, so their order
// matters: the text captured after the drag is later the yardstick for both the return from the
// ride and the saved file.
game::EditorInput Key(const char* key, bool ctrl = false, engine::Vec2 pointer = {640, 360}) {
    game::EditorInput in;
    in.pressed = {key};
    in.ctrl = ctrl;
    in.pointer = pointer;
    return in;
}

TEST(LevelEditor, EditsThroughItsInputAndRidesBackToTheSameState) {
    // The process id keeps test processes running at the same time out of each other's folder;
    // clearing it first drops leftovers from an earlier process with the same id.
    const fs::path folder = fs::temp_directory_path() / ("springline-editor-screen-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    test::GameWorld w;
    game::LevelEditor editor(w.engine(), game::PlayerLevels(folder), "Mine");
    w.Frames(1);
    const size_t objects = editor.level().objectCount();

    editor.Handle(Key("P"));  // the palette's first template, at the cursor
    ASSERT_EQ(editor.level().objectCount(), objects + 1) << editor.message();
    // The count taken before placing doubles as the new object's index, since it was appended at
    // the end.
    EXPECT_EQ(editor.level().NameOf(objects), "Checkpoint2");
    editor.Handle(Key("Z", true));
    EXPECT_EQ(editor.level().objectCount(), objects);

    // Dragging the ground's last point (60, 0) down and left makes one command.
    w.Frames(1);
    const size_t track = *editor.level().Find("Track1");
    // Pointer positions are in pixels, so the world points go through a view built here. It has to
    // match the editor's own camera, or the press would miss the track point.
    const engine::CameraView view = engine::CameraView::Make({20, 2, -10}, engine::Quat(1, 0, 0, 0), 9, 1280, 720);
    const engine::Vec2 from(view.WorldToScreen({60, 0, 0})), to(view.WorldToScreen({58, -1, 0}));
    // One input object plays the whole gesture: held at the old place, held at the new one, then
    // released there.
    game::EditorInput press;
    press.pointer = from;
    press.pointerHeld = true;
    editor.Handle(press);
    press.pointer = to;
    editor.Handle(press);
    press.pointerHeld = false;
    editor.Handle(press);
    EXPECT_EQ(editor.level().TrackPoints(track).back(), engine::Vec2(58, -1));
    editor.Handle(Key("Z", true));
    EXPECT_EQ(editor.level().TrackPoints(track).back(), engine::Vec2(60, 0));
    editor.Handle(Key("Y", true));

    const std::string before = editor.level().Text();
    editor.Handle(Key("Return"));
    ASSERT_TRUE(editor.riding()) << editor.message();
    w.Seconds(3);
    auto* spawner = game::PogoSpawner::Instance.Get();
    ASSERT_TRUE(spawner && spawner->SelectedPogoInstance);
    EXPECT_TRUE(spawner->SelectedPogoInstance->activeInHierarchy());
    EXPECT_GT(w.engine().time.timeScale, 0);
    EXPECT_NE(game::GameDataTarvo::store(), &w.store()) << "a ride counts into a scratch store, not the game's save";
    editor.Handle(Key("Escape"));
    EXPECT_FALSE(editor.riding());
    EXPECT_EQ(editor.level().Text(), before);
    EXPECT_EQ(w.engine().time.timeScale, 0) << "the level stands still while edited";
    EXPECT_EQ(game::GameDataTarvo::store(), &w.store());

    editor.Handle(Key("S", true));
    EXPECT_TRUE(fs::exists(folder / "Mine.json")) << editor.message();
    // A separate PlayerLevels on the same folder reads the level back, so the comparison covers
    // the written file and not the editor's copy in memory.
    EXPECT_EQ(game::PlayerLevels(folder).Read("Mine").Text(), before);
    fs::remove_all(folder);
}

}  // namespace
