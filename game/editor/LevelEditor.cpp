/*
 * Runs the level editor: key and pointer state become commands on a LevelDocument, and the
 * engine's scene is built again from that document after each one. Poll gathers the input and
 * Handle acts on it. Edits go through Do, which runs the command and then calls Rebuild to load
 * the level and freeze it with ShowFrozen. DrawOverlay draws marks from the document over the
 * scene and stores the view that picking uses on the next input. A ride plays the same document
 * with GameDataTarvo switched to a scratch store, which has to be switched back before that store
 * is destroyed.
 */
#include "game/editor/LevelEditor.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/data/DataLoader.h"
#include "engine/input/PolledKeys.h"
#include "engine/render/Camera.h"
#include "engine/render/FontCache.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderModule.h"
#include "engine/render/TextLayout.h"
#include "game/core/GameDataTarvo.h"
#include "game/editor/LevelLoading.h"
#include "game/levels/FinishCanvas.h"
#include "game/levels/LevelManager.h"
#include "game/player/CameraController.h"
#include "game/player/PogoSpawner.h"

namespace game {

namespace {

using engine::Vec2;
using Json = nlohmann::json;

// In world units.
constexpr float kGrid = 0.5f;
// In screen pixels, since Pick measures after projecting to the screen, so the reach feels the
// same at every zoom.
constexpr float kPickPixels = 14;
// What the palette offers, where the data has it: the level's pieces and every level object.
constexpr const char* kPlaceable[] = {
    "Checkpoint", "Coin", "FinishLine", "DeathZone", "ZoomArea", "Notice", "Sign", "TurretGun", "Portal",
    "Stalactite", "MovingPlatform", "TouchAdvancePlatform", "ActivatorButton", "ActivatorLaser", "TempBlock",
    "DestroyableBlock", "HangingBlock", "JumpPad", "Bumper", "Sticker", "RollCage", "EnemyWheel"};
// Keys the editor watches (SDL key names).
constexpr const char* kKeys[] = {"Left", "Right", "Up", "Down", "Q", "E", "G", "T", "I", "Delete", "Backspace",
                                 "Y", "Tab", "P", "R", ",", ".", "[", "]", "Space", "M", "Z", "S", "C",
                                 "Return", "Escape"};

// Read in binary so the bytes arrive unchanged. For a shipped level the DataError leaves the
// constructor; for the track styles it is caught there and a built-in list is used.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw engine::DataError(path + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The list holds keys that went down since the last poll, plus the pan and zoom keys for as long
// as they are held.
bool Pressed(const EditorInput& in, std::string_view key) {
    return std::find(in.pressed.begin(), in.pressed.end(), key) != in.pressed.end();
}

}  // namespace

namespace {
// Called from the constructor's initializer list, so a wrong setup stops the editor before a level
// is read or an overlay is registered.
engine::DataLoader& LoaderOf(engine::Engine& e) {
    auto* loader = dynamic_cast<engine::DataLoader*>(e.sceneSource());
    if (!loader) throw std::logic_error("the level editor needs the game's data loader as the scene source");
    return *loader;
}
engine::RenderModule& RenderOf(engine::Engine& e) {
    auto* render = e.GetModule<engine::RenderModule>();
    if (!render) throw std::logic_error("the level editor needs a render module");
    return *render;
}
}  // namespace

// The player's own file wins over the shipped level of the same name, and a name found in neither
// place keeps the skeleton from New. A level that does not parse or load throws out of the
// constructor.
LevelEditor::LevelEditor(engine::Engine& engine, PlayerLevels levels, const std::string& nameOrPath)
    : engine_(engine), loader_(LoaderOf(engine)), render_(RenderOf(engine)), levels_(std::move(levels)), name_(levels_.NameOf(nameOrPath)), level_(LevelDocument::New()) {
    const std::string shipped = loader_.dataDir() + "/scenes/" + name_ + ".json";
    if (levels_.Exists(name_)) {
        level_ = levels_.Read(name_);
    } else if (std::filesystem::is_regular_file(shipped)) {
        level_ = LevelDocument::Parse(ReadText(shipped), shipped);  // a copy: saving goes to the player's folder
        message_ = "a copy of the game's " + name_ + "; saving writes your own";
    } else {
        message_ = "a new level";
    }
    // Templates the loader does not know are left out, so the palette may be empty; the Tab and P
    // keys test for that.
    for (const char* t : kPlaceable)
        if (loader_.FindTemplate(t)) palette_.push_back(t);
    try {
        const Json styles = Json::parse(ReadText(loader_.dataDir() + "/assets/track-styles.json"));
        for (const Json& s : styles.at("styles")) styles_.push_back(s.at("name"));
    } catch (const std::exception&) {
        // Assigned as a whole, because a bad entry can throw after some names were already added.
        styles_ = {"Meadow"};
    }
    // The level must load before the editor shows it: a file that reads but does not build is refused
    // here with the loader's message, and nothing is written over it.
    LoadLevel(engine_, loader_, level_, PlayerSceneName(name_), levels_.PathOf(name_).string());
    // Remembered before any ride can switch stores, since Ride, StopRide and the destructor put
    // this one back.
    realStore_ = GameDataTarvo::store();
    ShowFrozen();
    // Registered last: if something above throws, the destructor does not run, and an overlay
    // added earlier would stay registered for an object that no longer exists.
    render_.AddOverlay(*this);
}

LevelEditor::~LevelEditor() {
    render_.RemoveOverlay(*this);
    engine_.time.timeScale = 1;
    // The real store goes back only if the ride's store is still the current one. This must come
    // before DropRideStore, or the game would be left pointing at a destroyed store.
    if (riding_ && GameDataTarvo::store() == rideStore_.get()) GameDataTarvo::UseStore(realStore_);
    DropRideStore();
}

// Pushes center_ and zoom_ to the live camera. It looks the camera up by tag each time because a
// rebuild can replace the object, and it does nothing in a level without one.
void LevelEditor::AimCamera() {
    if (engine::Object* cam = engine_.FindWithTag("MainCamera")) {
        cam->transform().SetPosition({center_.x, center_.y, -10});
        if (auto* c = cam->Get<engine::Camera>()) c->orthographicSize = zoom_;
    }
}

// Has to run after each load meant for editing, as it works on the live objects: it stops time,
// hides the game's screens and the rider, and turns off the CameraController so that it does not
// compete with AimCamera. Each piece is optional, since a level under construction may lack it.
void LevelEditor::ShowFrozen() {
    engine::Engine& e = engine_;
    e.time.timeScale = 0;
    for (const char* screen : {"LevelUi", "NotificationBubble"})
        if (engine::Object* o = e.Find(screen)) o->SetActive(false);
    if (auto* spawner = PogoSpawner::Instance.Get())
        if (spawner->SelectedPogoInstance) spawner->SelectedPogoInstance->SetActive(false);
    if (engine::Object* cam = e.FindWithTag("MainCamera"))
        if (auto* cc = cam->Get<CameraController>()) cc->SetEnabled(false);
    AimCamera();
    // Set here as well as in DrawOverlay, so that ToWorld and ToScreen fit the new scene before
    // the next draw.
    view_ = engine::CameraView::Make({center_.x, center_.y, -10}, engine::Quat(1, 0, 0, 0), zoom_,
                                     render_.screenWidth(), render_.screenHeight());
}

// A level that fails to load does not undo the command, so the document can be ahead of the live
// scene. Code that looks up live objects by name therefore has to accept finding none.
void LevelEditor::Rebuild() {
    try {
        LoadLevel(engine_, loader_, level_, PlayerSceneName(name_), name_);
        ShowFrozen();
    } catch (const std::exception& e) {
        message_ = e.what();  // the level as it was stays on screen; the command is kept (undo takes it back)
    }
}

// A refused command throws before the rest of its lambda runs, so selection changes written after
// the document call are skipped too, and no rebuild happens. The message is cleared before Rebuild
// so that a load error reported there stays visible. Exceptions other than EditError from the
// command pass through.
void LevelEditor::Do(const std::function<void()>& command) {
    try {
        command();
        message_.clear();
        Rebuild();
    } catch (const EditError& e) {
        message_ = e.what();
    }
}

// Through the view the world was last drawn with, so the marks sit exactly on what they mark.
Vec2 LevelEditor::ToWorld(Vec2 s) const { return Vec2(view_.ScreenToWorld(engine::Vec3(s, 10))); }

Vec2 LevelEditor::ToScreen(Vec2 p) const { return Vec2(view_.WorldToScreen(engine::Vec3(p, 0))); }

// With a grid of 0.5, 1.3 becomes round(2.6) * 0.5 = 1.5. Halfway values round away from zero, so
// 0.25 gives 0.5 and -0.25 gives -0.5.
Vec2 LevelEditor::Snapped(Vec2 p) const {
    return snap_ ? Vec2(std::round(p.x / kGrid) * kGrid, std::round(p.y / kGrid) * kGrid) : p;
}

// Selects the nearest mark strictly closer than kPickPixels; on a tie the earlier one stays.
// Hitting a track point sets both object and point, hitting another object sets just the object,
// and hitting nothing clears the selection.
void LevelEditor::Pick(Vec2 screen) {
    float best = kPickPixels;
    std::optional<size_t> object, point;
    for (size_t i = 0; i < level_.objectCount(); ++i) {
        const auto pts = level_.TrackPoints(i);
        for (size_t k = 0; k < pts.size(); ++k)
            if (float d = glm::length(ToScreen(pts[k]) - screen); d < best) best = d, object = i, point = k;
        // Tracks are picked by their points. Objects without a position entry are skipped, because
        // PositionOf would report (0, 0) for them, which need not be where they stand.
        if (!level_.IsTrack(i) && level_.object(i).contains("position"))
            if (float d = glm::length(ToScreen(level_.PositionOf(i)) - screen); d < best) best = d, object = i, point.reset();
    }
    // The field index belongs to the old object's list, so a new selection starts at its first
    // field.
    if (object != selected_) field_ = 0;
    selected_ = object;
    point_ = point;
}

// Lists component and field name pairs from the live object, so fields that the document does not
// mention can be edited too. StepField, AdjustField and DrawOverlay all index this list with
// field_, so they rely on its order: components first, then the schema's fields.
std::vector<std::pair<std::string, std::string>> LevelEditor::FieldsOfSelection() const {
    std::vector<std::pair<std::string, std::string>> out;
    // Undo and redo keep the selected index, which may then lie past the end of the object list.
    if (!selected_ || *selected_ >= level_.objectCount()) return out;
    engine::Object* live = engine_.Find(level_.NameOf(*selected_));
    if (!live) return out;
    for (const auto& c : live->components()) {
        const engine::TypeSchema* schema = loader_.registry().SchemaOf(*c);
        if (!schema) continue;
        // Limited to the kinds AdjustField knows how to step or toggle.
        for (const engine::FieldInfo& f : schema->fields())
            if (f.type->kind == engine::FieldKind::Float || f.type->kind == engine::FieldKind::Int ||
                f.type->kind == engine::FieldKind::Bool || f.type->kind == engine::FieldKind::Vec2)
                out.emplace_back(schema->name(), f.name);
    }
    return out;
}

void LevelEditor::StepField(int direction) {
    const auto fields = FieldsOfSelection();
    if (fields.empty()) return;
    // The count is added before the remainder so that stepping back stays positive: with 5 fields,
    // from field 0 with direction -1, (0 + 5 + 4) % 5 = 4.
    field_ = (field_ + fields.size() + static_cast<size_t>(direction + static_cast<int>(fields.size()))) % fields.size();
}

// Changes the chosen field of the selected object through its described type: numbers by a tenth
// (at least 0.5, whole numbers by 1), vectors' x, flags toggled. The value starts from the live object.
void LevelEditor::AdjustField(float direction, bool toggle) {
    const auto fields = FieldsOfSelection();
    if (fields.empty() || !selected_) return;
    // Named copies, not a structured binding: Clang 14 cannot capture bindings in a lambda.
    const std::string component = fields[std::min(field_, fields.size() - 1)].first;
    // Clamped because the list may have become shorter since field_ was set.
    const std::string field = fields[std::min(field_, fields.size() - 1)].second;
    engine::Object* live = engine_.Find(level_.NameOf(*selected_));
    if (!live) return;
    const Json inspected = engine::InspectObject(*live, loader_.registry());
    // Stays null when the inspection has no such field, and then falls through to the plain return
    // below.
    Json value;
    for (const Json& c : inspected["components"])
        if (c["type"] == component && c.contains(field)) value = c[field];
    // Flags react to the toggle key and ignore the step keys. This test and the integer one come
    // before the general number test, which would also accept whole numbers.
    if (value.is_boolean()) {
        if (!toggle) return;
        value = !value.get<bool>();
    } else if (value.is_number_integer()) {
        value = value.get<int>() + static_cast<int>(direction);
    } else if (value.is_number()) {
        const float v = value.get<float>();
        // 20 steps by 2 to 22, while 3 steps by the minimum to 3.5. The minimum also lets a value
        // leave zero.
        value = v + direction * std::max(0.5f, std::fabs(v) * 0.1f);
    } else if (value.is_array() && value.size() == 2) {
        value[0] = value[0].get<float>() + direction * 0.5f;
    } else {
        return;
    }
    // The rebuild inside Do refreshes the live object, so the next press starts from the value
    // just set.
    Do([&] { level_.SetField(*selected_, component, field, value, loader_.registry()); });
}

// Turns held keys into presses by comparing them with the previous poll: a key counts as pressed
// on the poll where it first appears, so holding P places one object rather than one per poll.
void LevelEditor::Poll() {
    EditorInput in;
    std::vector<std::string> held;
    for (const char* k : kKeys)
        if (engine::KeyHeld(k)) {
            held.push_back(k);
            if (std::find(held_.begin(), held_.end(), k) == held_.end()) in.pressed.push_back(k);
        }
    // Replaced after the loop, which still needs the keys of the previous poll.
    held_ = std::move(held);
    in.shift = engine::KeyHeld("Left Shift") || engine::KeyHeld("Right Shift");
    in.ctrl = engine::KeyHeld("Left Ctrl") || engine::KeyHeld("Right Ctrl");
    in.pointer = engine::PointerPosition();
    in.pointerHeld = engine::PointerHeld();
    // Arrows and zoom act while held.
    for (const char* k : {"Left", "Right", "Up", "Down", "Q", "E"})
        if (engine::KeyHeld(k) && std::find(in.pressed.begin(), in.pressed.end(), k) == in.pressed.end()) in.pressed.push_back(k);
    Handle(in);
}

// The order matters: a ride takes all input first, then Escape, the camera and the mouse, and the
// command keys come last, so they act on what a click in the same call has just selected.
void LevelEditor::Handle(const EditorInput& in) {
    if (riding_) {
        if (Pressed(in, "Escape")) StopRide();
        else if (rideFromStart_ && engine_.FindComponent<FinishCanvas>() && LevelManager::Instance) {
            // Rides from the cursor do not count, as they can skip part of the level. The flag is
            // cleared because the finish canvas can still be found on later calls.
            levels_.RecordFinish(name_, LevelManager::Instance->CurrentTime);
            rideFromStart_ = false;  // once per ride
        }
        return;
    }
    if (Pressed(in, "Escape")) {
        // Raises a flag and leaves the closing to the editor's owner.
        closeRequested_ = true;
        return;
    }
    cursor_ = ToWorld(in.pointer);
    // Proportional to the zoom, so a step covers the same share of the screen: 0.5 units at zoom
    // 10, 2 units at zoom 40.
    const float pan = zoom_ * 0.05f;
    AimCamera();
    if (Pressed(in, "Left")) center_.x -= pan;
    if (Pressed(in, "Right")) center_.x += pan;
    if (Pressed(in, "Up")) center_.y += pan;
    if (Pressed(in, "Down")) center_.y -= pan;
    // A larger size shows more of the level, so Q zooms out, up to 80, and E zooms in, down to 2.
    if (Pressed(in, "Q")) zoom_ = std::min(80.0f, zoom_ * 1.05f);
    if (Pressed(in, "E")) zoom_ = std::max(2.0f, zoom_ / 1.05f);
    AimCamera();

    // Mouse: a press picks, a drag moves, the release makes it one command.
    if (in.pointerHeld && !dragging_) {
        Pick(in.pointer);
        dragging_ = true;
    }
    // Dragging changes this preview position and leaves the document alone; DrawOverlay shows the
    // mark here. The document changes on release, so a whole drag is one undo step and one
    // rebuild.
    if (dragging_) dragAt_ = Snapped(cursor_);
    if (!in.pointerHeld && dragging_) {
        dragging_ = false;
        if (selected_) {
            const bool moved = point_ ? level_.TrackPoints(*selected_)[*point_] != dragAt_ : level_.PositionOf(*selected_) != dragAt_;
            if (moved && point_) Do([&] { level_.MovePoint(*selected_, *point_, dragAt_); });
            else if (moved && level_.object(*selected_).contains("position")) Do([&] { level_.Move(*selected_, dragAt_); });
        }
    }

    // Taken before G is handled, so switching the grid affects commands from the next call on.
    const Vec2 at = Snapped(cursor_);
    if (Pressed(in, "G")) snap_ = !snap_;
    if (Pressed(in, "T")) Do([&] {
        const std::string style = styles_.empty() ? "Meadow" : styles_.front();
        selected_ = level_.AddTrack(style, {at, at + Vec2(10, 0)});
        point_ = 1;
    });
    // Inserts after the selected point and selects the new one, so repeated presses draw a line.
    // On the last of 3 points, index 2, the insert position is 3, which equals the count and
    // appends.
    if (Pressed(in, "I") && selected_ && point_) Do([&] {
        level_.InsertPoint(*selected_, *point_ + 1, at);
        point_ = *point_ + 1;
    });
    // Removes the point if one is selected, otherwise the whole object. If DeletePoint refuses
    // because 2 points must remain, the resets are skipped and the selection stays.
    if ((Pressed(in, "Delete") || Pressed(in, "Backspace")) && selected_) Do([&] {
        if (point_) level_.DeletePoint(*selected_, *point_);
        else level_.Delete(*selected_);
        // Later objects and points move down by one, so the old indices would now mean something
        // else.
        selected_.reset();
        point_.reset();
    });
    // Ctrl is excluded because Ctrl+Y is redo.
    if (Pressed(in, "Y") && !in.ctrl && selected_ && level_.IsTrack(*selected_) && !styles_.empty()) Do([&] {
        std::string current;
        for (const Json& c : level_.object(*selected_)["components"])
            if (c.value("type", "") == "Track") current = c.value("style", "");
        const auto it = std::find(styles_.begin(), styles_.end(), current);
        // A style missing from the list goes to the first one, and the last wraps around: with 3
        // styles, index 2 gives (2 + 1) % 3 = 0.
        const size_t next = it == styles_.end() ? 0 : (static_cast<size_t>(it - styles_.begin()) + 1) % styles_.size();
        level_.SetTrackStyle(*selected_, styles_[next]);
    });
    // Adding the size minus one steps back without going below zero: with 5 entries, 0 becomes 4.
    if (Pressed(in, "Tab") && !palette_.empty()) paletteIndex_ = (paletteIndex_ + (in.shift ? palette_.size() - 1 : 1)) % palette_.size();
    if (Pressed(in, "P") && !palette_.empty()) Do([&] {
        selected_ = level_.Place(palette_[paletteIndex_], at);
        point_.reset();
    });
    if (Pressed(in, "R") && selected_ && !point_) Do([&] {
        const Json& o = level_.object(*selected_);
        const float now = o.contains("rotation") && o["rotation"].is_number() ? o["rotation"].get<float>() : 0;
        // Wraps at a full turn: 350 + 15 = 365 becomes 5. A missing or non-numeric rotation counts
        // as 0.
        level_.Rotate(*selected_, std::fmod(now + 15, 360.0f));
    });
    if (Pressed(in, ",")) StepField(-1);
    if (Pressed(in, ".")) StepField(1);
    if (Pressed(in, "[")) AdjustField(-1, false);
    if (Pressed(in, "]")) AdjustField(1, false);
    if (Pressed(in, "Space")) AdjustField(0, true);
    // Both times shift together by one second in a single command, so one undo restores both.
    if (Pressed(in, "M")) Do([&] {
        const float d = in.shift ? -1.0f : 1.0f;
        level_.SetMedalTimes(level_.goldTime() + d, level_.silverTime() + d);
    });
    // Does not go through Do, as undo reports having nothing to take back by returning false, and
    // then no rebuild is needed.
    if (in.ctrl && Pressed(in, "Z")) {
        if (level_.Undo()) Rebuild();
    }
    if (in.ctrl && Pressed(in, "Y")) {
        if (level_.Redo()) Rebuild();
    }
    if (in.ctrl && Pressed(in, "S")) Save();
    if (Pressed(in, "C")) Check();
    if (Pressed(in, "Return")) Ride(in.shift ? std::optional<Vec2>(cursor_) : std::nullopt);
}

// Problems do not prevent saving; their number is passed along to Write. Check may also move the
// selection to the first faulty object. An EditError from Write gives false and leaves the level
// marked as modified.
bool LevelEditor::Save() {
    const int problems = static_cast<int>(Check().size());
    try {
        levels_.Write(name_, level_, problems);
        level_.MarkSaved();
        message_ = fmt::format("saved {}{}", levels_.PathOf(name_).string(),
                               problems ? fmt::format(" with {} problem{}", problems, problems == 1 ? "" : "s") : "");
        return true;
    } catch (const EditError& e) {
        message_ = e.what();
        return false;
    }
}

const std::vector<LevelProblem>& LevelEditor::Check() {
    problems_ = CheckLevelDocument(engine_, loader_, level_, PlayerSceneName(name_), name_);
    // The check is handed the engine, so the editing view is set up again afterwards.
    ShowFrozen();
    if (!problems_.empty()) {
        // Selection works on root objects, so the path is cut at the first slash: "Gun/Barrel"
        // gives "Gun". Without a slash, find returns npos and the whole name is kept.
        const std::string root = problems_.front().object.substr(0, problems_.front().object.find('/'));
        if (auto i = level_.Find(root)) selected_ = *i, point_.reset();
    }
    message_ = problems_.empty() ? "the level passes every check" : fmt::format("{} problem(s)", problems_.size());
    return problems_;
}

void LevelEditor::Ride(std::optional<Vec2> from) {
    // Rides count nothing of the game's own progress: coins, best times and level progress go to a
    // scratch store, and the ride's selected pogo and sound switch come from the real one.
    const std::string scratch = (levels_.folder() / "ride.db").string();
    std::error_code ec;
    // The error code overloads keep a missing file or folder problem from throwing here. A
    // leftover scratch file is removed so that an earlier ride's coins and times do not carry
    // over.
    std::filesystem::create_directories(levels_.folder(), ec);
    std::filesystem::remove(scratch, ec);
    // A ride that failed to load leaves its store open, so it is closed before a new one opens the
    // same path.
    DropRideStore();
    rideStore_ = std::make_unique<engine::KeyValueStore>(scratch);
    if (realStore_) {
        if (auto id = realStore_->GetString(GameDataTarvo::SelectedPogoIdKey)) rideStore_->SetString(GameDataTarvo::SelectedPogoIdKey, *id);
        if (auto sfx = realStore_->GetInt(GameDataTarvo::SfxKey)) rideStore_->SetInt(GameDataTarvo::SfxKey, *sfx);
    }
    // Switched before the load, so objects that read the store while being built already see the
    // scratch one.
    GameDataTarvo::UseStore(rideStore_.get());
    try {
        engine_.time.timeScale = 1;
        LoadLevel(engine_, loader_, level_, PlayerSceneName(name_), name_, from);
        // Set once the load has succeeded; after a failure Handle carries on in editing mode.
        riding_ = true;
        rideFromStart_ = !from;
    } catch (const std::exception& e) {
        GameDataTarvo::UseStore(realStore_);
        message_ = e.what();
        ShowFrozen();
    }
}

// Call it when the game no longer uses the ride store. The path is copied first because the store
// is destroyed before its file is removed; some platforms refuse to delete an open file.
void LevelEditor::DropRideStore() {
    if (!rideStore_) return;
    const std::string path = rideStore_->path();
    rideStore_.reset();
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

void LevelEditor::StopRide() {
    riding_ = false;
    GameDataTarvo::UseStore(realStore_);
    DropRideStore();
    engine_.time.timeScale = 1;
    // Loads from the document, so whatever the ride moved or destroyed in the scene comes back,
    // and ShowFrozen stops time again.
    Rebuild();
}

void LevelEditor::DrawOverlay(engine::RenderContext& context) {
    view_ = context.view;
    auto& list = context.list;
    list.SetState(nullptr, engine::BlendMode::Alpha);
    auto line = [&](Vec2 a, Vec2 b, engine::Color color, float width) {
        const Vec2 d = b - a;
        const float len = glm::length(d);
        // Guards the division by the length below, for example when two track points coincide.
        if (len < 1e-3f) return;
        // The perpendicular, scaled to half the width: for d = (10, 0) and width 2, n is (0, 1),
        // so the quad is 2 pixels thick.
        const Vec2 n = Vec2(-d.y, d.x) * (width * 0.5f / len);
        const Vec2 quad[4] = {a + n, b + n, b - n, a - n};
        const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        list.AddQuad(quad, uv, engine::Rgba8::From(color));
    };
    // h is half the side, so 4 draws a box 8 pixels wide.
    auto box = [&](Vec2 c, float h, engine::Color color) {
        list.AddRect(c.x - h, c.y - h, c.x + h, c.y + h, {0, 0}, {1, 1}, engine::Rgba8::From(color));
    };
    auto& font = context.fonts.Get(context.fonts.defaultFont(), 16);
    engine::TextLayout::Options left;
    left.alignment = engine::TextAlignment::UpperLeft;
    auto text = [&](const std::string& s, Vec2 p, engine::Color color) {
        context.text.Draw(list, font, s, p.x, p.y, p.x, p.y, left, engine::Rgba8::From(color), engine::BlendMode::Alpha);
        // Drawing text can change the list's state, so it is set back for the lines and boxes that
        // follow.
        list.SetState(nullptr, engine::BlendMode::Alpha);
    };
    const engine::Color white{1, 1, 1, 1}, yellow{1, 0.85f, 0.2f, 1}, orange{1, 0.45f, 0.1f, 1}, red{1, 0.25f, 0.25f, 1};

    if (riding_) {
        text("riding " + name_ + " - Esc comes back to the editor", {12, 10}, white);
        return;
    }
    for (size_t i = 0; i < level_.objectCount(); ++i) {
        const bool sel = selected_ == i;
        auto pts = level_.TrackPoints(i);
        // Alters a local copy, so the track follows the pointer while the document stays as it
        // was.
        if (dragging_ && sel && point_ && *point_ < pts.size()) pts[*point_] = dragAt_;
        // Written as k + 1 < size because size() - 1 would wrap to a huge number for an object
        // without points.
        for (size_t k = 0; k + 1 < pts.size(); ++k) line(ToScreen(pts[k]), ToScreen(pts[k + 1]), sel ? orange : yellow, sel ? 3.f : 2.f);
        for (size_t k = 0; k < pts.size(); ++k) box(ToScreen(pts[k]), sel && point_ == k ? 6.f : 4.f, sel && point_ == k ? red : white);
        if (!level_.IsTrack(i) && level_.object(i).contains("position")) {
            const Vec2 p = ToScreen(dragging_ && sel && !point_ ? dragAt_ : level_.PositionOf(i));
            box(p, sel ? 7.f : 5.f, sel ? orange : engine::Color{0.3f, 0.8f, 1, 1});
            text(level_.NameOf(i), p + Vec2(8, -20), white);
        }
    }
    // The crosshair sits at the snapped position, where the next placed object or point would
    // land.
    const Vec2 c = ToScreen(Snapped(cursor_));
    line(c - Vec2(8, 0), c + Vec2(8, 0), white, 1.5f);
    line(c - Vec2(0, 8), c + Vec2(0, 8), white, 1.5f);

    // The panel.
    list.AddRect(0, 0, 440, static_cast<float>(render_.screenHeight()), {0, 0}, {1, 1}, engine::Rgba8::From({0, 0, 0, 0.55f}));
    float y = 10;
    // Captures y by reference, so each call moves the next row down by 20 pixels.
    auto row = [&](const std::string& s, engine::Color color = {1, 1, 1, 1}) {
        text(s, {12, y}, color);
        y += 20;
    };
    row(fmt::format("EDITING {}{}", name_, level_.modified() ? " *" : ""), yellow);
    row(fmt::format("gold {:.1f} s  silver {:.1f} s  (M)", level_.goldTime(), level_.silverTime()));
    row(fmt::format("cursor {:.1f}, {:.1f}  grid {}  (G)", Snapped(cursor_).x, Snapped(cursor_).y, snap_ ? "on" : "off"));
    row("place (Tab, P): " + (palette_.empty() ? std::string("-") : palette_[paletteIndex_]));
    y += 8;
    if (selected_ && *selected_ < level_.objectCount()) {
        row(level_.NameOf(*selected_) + (point_ ? fmt::format("  point {}", *point_) : ""), orange);
        if (engine::Object* live = engine_.Find(level_.NameOf(*selected_))) {
            const Json inspected = engine::InspectObject(*live, loader_.registry());
            const auto fields = FieldsOfSelection();
            // Keeps the list from running through the checks below. Field rows start at y 118, so
            // the last one allowed is at 458, which makes 18 rows.
            for (size_t k = 0; k < fields.size() && y < 460; ++k) {
                std::string value;
                for (const Json& comp : inspected["components"])
                    if (comp["type"] == fields[k].first && comp.contains(fields[k].second)) value = comp[fields[k].second].dump();
                row(fmt::format("{}{}.{} = {}", k == field_ ? "> " : "  ", fields[k].first, fields[k].second, value),
                    k == field_ ? yellow : white);
            }
        }
    } else {
        row("click a point or an object", {0.7f, 0.7f, 0.7f, 1});
    }
    // The checks start at 470 or below a long field list, so they keep their place while the
    // selection changes: after 18 fields y is 478 and they start at 486.
    y = std::max(y + 8, 470.0f);
    // Shows the result of the last Check; edits made since then do not clear it.
    row(problems_.empty() ? "checks (C): none run or all pass" : fmt::format("{} problem(s):", problems_.size()),
        problems_.empty() ? white : red);
    for (size_t k = 0; k < problems_.size() && k < 6; ++k) row(problems_[k].message.substr(0, 54), red);
    if (!message_.empty()) row(message_.substr(0, 54), yellow);
    row("Return ride  Shift+Return from cursor  Ctrl+S save", {0.7f, 0.7f, 0.7f, 1});
}

}  // namespace game
