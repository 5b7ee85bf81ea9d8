#pragma once
// A level being edited: the scene document itself (what the game loads), changed only through the
// commands below, each of which is one step of undo. The editor screen, the tests and anything else
// that makes levels go through this one model; the document is written back in the canonical form of
// engine/data/DocumentWriter, so a saved level diffs cleanly and reads back to the same bytes.
//
// Objects are addressed by their index in the scene's "objects" list (the order they are built in).
// A command that cannot apply throws EditError and leaves the document and the undo history as they were.

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/ComponentRegistry.h"

namespace game {

/// A command refused: what and why, naming the object and field.
class EditError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LevelDocument {
public:
    using Json = nlohmann::json;

    /// A playable skeleton: chapter 1's camera, the managers and screens, one track, a death zone
    /// under it, a checkpoint and the finish line.
    static LevelDocument New();
    /// Reads a level's text. Throws engine::DataError naming `source` (and line and column for
    /// invalid JSON, the key for a wrong shape); whether every component and field is right is for the
    /// loader to say when the level is built.
    static LevelDocument Parse(std::string_view text, const std::string& source);

    /// The level as saved: format version first, canonical key order, coordinates rounded to 3 places.
    std::string Text() const;
    /// The same level with the rider starting at `from` (a ride from the cursor).
    std::string TextStartingAt(engine::Vec2 from) const;
    const Json& document() const { return doc_; }

    // --- Reading ---------------------------------------------------------------------------------------
    size_t objectCount() const { return objects().size(); }
    const Json& object(size_t i) const;
    /// The object's name (a template instance without one: the template's name).
    std::string NameOf(size_t i) const;
    /// Index of the first root object of that name.
    std::optional<size_t> Find(std::string_view name) const;
    /// Whether the object is a track (holds a Track component), and its line.
    bool IsTrack(size_t i) const;
    std::vector<engine::Vec2> TrackPoints(size_t i) const;
    /// The object's position (0, 0 when it names none: a template copy's own position then applies).
    engine::Vec2 PositionOf(size_t i) const;
    /// The LevelManager's medal times (0 when absent).
    float goldTime() const;
    float silverTime() const;

    // --- Commands (each one undo step) -------------------------------------------------------------------
    /// A new open track of `style` along `points` (at least 2); returns its index.
    size_t AddTrack(const std::string& style, const std::vector<engine::Vec2>& points);
    void MovePoint(size_t track, size_t point, engine::Vec2 to);
    /// Inserts a point before `before` (== the point count appends).
    void InsertPoint(size_t track, size_t before, engine::Vec2 at);
    /// Refuses to leave a track with fewer than 2 points.
    void DeletePoint(size_t track, size_t point);
    void SetTrackStyle(size_t track, const std::string& style);
    /// A copy of a template at `at`, named after it with the first free number ("Coin3"); returns its index.
    size_t Place(const std::string& templateName, engine::Vec2 at);
    void Move(size_t object, engine::Vec2 to);
    /// Rotation about z in degrees.
    void Rotate(size_t object, float degrees);
    void Delete(size_t object);
    void Rename(size_t object, const std::string& name);
    /// Sets a field of the object's first component of type `component` (adding the component entry
    /// when the object has none), checked against the type's described fields: an unknown type or
    /// field, or a value of the wrong shape for the field, is refused. A null value removes the entry,
    /// so the component's (or the template's) own value applies again.
    void SetField(size_t object, const std::string& component, const std::string& field, const Json& value,
                  const engine::ComponentRegistry& registry);
    /// The level's gold and silver times in seconds (the LevelManager's goldTime and silverTime).
    void SetMedalTimes(float gold, float silver);

    bool Undo();
    bool Redo();
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    /// Changes since the last MarkSaved (or since reading).
    bool modified() const { return revision_ != savedRevision_; }
    void MarkSaved() { savedRevision_ = revision_; }

private:
    explicit LevelDocument(Json doc) : doc_(std::move(doc)) {}
    const Json& objects() const { return doc_["objects"]; }
    template <class F> void Edit(F&& change);
    Json& TrackComponent(Json& doc, size_t track) const;
    std::string FreeName(const std::string& base) const;

    struct State {
        Json doc;
        long revision;
    };
    bool Step(std::vector<State>& from, std::vector<State>& to);

    Json doc_;
    std::vector<State> undo_, redo_;
    long revision_ = 0, savedRevision_ = 0, nextRevision_ = 1;
};

}  // namespace game
