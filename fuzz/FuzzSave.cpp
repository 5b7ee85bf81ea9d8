// Save-file bytes to an opened store, read and used as the game reads and uses them, then written.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/LevelFinish.h"
#include "game/menus/LevelButton.h"
#include "game/menus/LevelsInitialValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    using game::GameDataTarvo;
    // Runs once per process: it silences the console by asking for a level above Error, and picks
    // a directory whose process id keeps fuzzers running side by side apart.
    static const std::string dir = [] {
        engine::Log::SetConsoleLevel(static_cast<engine::Log::Level>(static_cast<int>(engine::Log::Level::Error) + 1));
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        return (base / ("springline-fuzz-save-" + std::to_string(getpid()))).string();
    }();
    fs::remove_all(dir);  // the last input's file, its companions and anything moved aside
    fs::create_directories(dir);
    const std::string path = dir + "/save.db";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the store opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        engine::KeyValueStore store(path);
        GameDataTarvo::UseStore(&store);
        const int finished = GameDataTarvo::LevelsFinished();
        (void)game::LevelsInitialValue::PagePosition(finished);
        (void)game::LevelButton::IsLocked(7, finished);
        const game::LevelResult best = GameDataTarvo::GetLevelBestResult("Level1");
        (void)game::LevelFinish::MedalCoins(12, best.Medal);
        (void)game::LevelFinish::FormatTime(best.Time);
        (void)GameDataTarvo::Sfx();
        (void)GameDataTarvo::IsPogoBought(GameDataTarvo::SelectedPogoId());
        (void)GameDataTarvo::EndlessModeGold();
        GameDataTarvo::AddPlayerCoins(3);
        // Writes back the result just read, so whatever values the input produced also go through
        // the saving code.
        GameDataTarvo::SetLevelBestResult("Level1", best);
        GameDataTarvo::UseStore(nullptr);
    } catch (const std::runtime_error&) {
        // The store is already destroyed when the handler runs, as it was local to the try block.
        // Clearing the pointer keeps the next input from reaching it.
        GameDataTarvo::UseStore(nullptr);
    }
    return 0;
}
