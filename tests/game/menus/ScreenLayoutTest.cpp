// The menu and the level screens on every window shape: nothing leaves the screen and no two boxes
// overlap, computed from the laid-out rect transforms. A label or icon lying wholly on a box is that
// box's content, not an overlap.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Switch.h"
#include "game/core/GameDataTarvo.h"
#include "game/levels/UiActions.h"
#include "tests/support/GameWorld.h"

namespace {

struct Shape {
    const char* name;
    int w, h;
};
const Shape kShapes[] = {{"16:9", 1280, 720}, {"16:10", 1152, 720}, {"4:3", 800, 600}, {"19.5:9", 1560, 720}};

struct Box {
    const engine::Object* object;
    engine::Vec2 lo, hi;
    bool solid;  // a box that must not overlap another: a panel at the top, a control anywhere
};

// A full-screen holder without a picture of its own only groups what it holds.
bool IsGroup(const engine::Object& o) {
    const auto* rt = o.Get<engine::RectTransform>();
    return !o.Get<engine::Graphic>() && rt && rt->anchorMin == engine::Vec2(0, 0) && rt->anchorMax == engine::Vec2(1, 1);
}

// The laid-out elements directly in `o`, looking through groups.
void Collect(const engine::Object& o, bool top, std::vector<Box>& out) {
    for (const engine::Object* c : o.children()) {
        if (!c->activeInHierarchy()) continue;
        if (IsGroup(*c)) {
            Collect(*c, top, out);
            continue;
        }
        const auto* rt = c->Get<engine::RectTransform>();
        if (!rt) continue;
        const bool control = c->Get<engine::Button>() || c->Get<engine::Switch>() || c->Get<engine::ScrollView>();
        Box b{c, {}, {}, c->Get<engine::Image>() && (top || control)};
        rt->ScreenRect(b.lo, b.hi);
        out.push_back(b);
    }
}

bool Inside(const Box& a, const Box& b) {  // a within b
    return a.lo.x >= b.lo.x - 0.5f && a.lo.y >= b.lo.y - 0.5f && a.hi.x <= b.hi.x + 0.5f && a.hi.y <= b.hi.y + 0.5f;
}

// Every element on the screen, and no two boxes side by side in one holder overlapping, at every depth.
// A scroll view is checked as its window; the strip it scrolls reaches past the screen by design.
void Check(const engine::Object& holder, bool top, const Box& screen, std::vector<std::string>& problems, size_t& checked) {
    if (!top && holder.Get<engine::ScrollView>()) return;
    std::vector<Box> boxes;
    Collect(holder, top, boxes);
    checked += boxes.size();
    for (const Box& b : boxes)
        if (!Inside(b, screen)) problems.push_back(b.object->Path() + " leaves the screen");
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            if (!a.solid || !b.solid || Inside(a, b) || Inside(b, a)) continue;
            const float w = std::min(a.hi.x, b.hi.x) - std::max(a.lo.x, b.lo.x);
            const float h = std::min(a.hi.y, b.hi.y) - std::max(a.lo.y, b.lo.y);
            if (w > 0.5f && h > 0.5f) problems.push_back(a.object->Path() + " overlaps " + b.object->Path());
        }
    for (const Box& b : boxes)
        if (!b.object->Get<engine::ScrollView>()) Check(*b.object, false, screen, problems, checked);
}

std::vector<std::string> Problems(engine::Engine& e, const Shape& s, size_t minimumBoxes) {
    std::vector<std::string> problems;
    size_t checked = 0;
    const Box screen{nullptr, {0, 0}, {static_cast<float>(s.w), static_cast<float>(s.h)}, false};
    for (const engine::Object* root : e.roots())
        for (const engine::Canvas* canvas : root->GetAllInChildren<engine::Canvas>()) Check(canvas->object(), true, screen, problems, checked);
    // A screen that was not laid out at all would pass every check.
    if (checked < minimumBoxes) problems.push_back("only " + std::to_string(checked) + " elements laid out");
    return problems;
}

TEST(ScreenLayout, TheMenuFitsEveryWindowShape) {
    for (const Shape& s : kShapes) {
        engine::InputModule::Options input;
        input.width = s.w;
        input.height = s.h;
        test::GameWorld w("", input);
        w.Load("MainMenu");
        w.Frames(2);
        w.engine().FindComponent<engine::Canvas>()->Layout(s.w, s.h);
        EXPECT_EQ(Problems(w.engine(), s, 12), std::vector<std::string>{}) << s.name;
    }
}

TEST(ScreenLayout, TheLevelScreensFitEveryWindowShape) {
    for (const Shape& s : kShapes) {
        engine::InputModule::Options input;
        input.width = s.w;
        input.height = s.h;
        test::GameWorld w("", input);
        game::GameDataTarvo::SetLevelsFinished(1);  // no tutorial
        w.Load("Level1");
        w.Frames(2);
        auto lay = [&] {
            std::vector<engine::Canvas*> all;
            for (engine::Object* r : w.engine().roots()) r->GetAllInChildren(all);
            for (engine::Canvas* c : all) c->Layout(s.w, s.h);
        };
        lay();
        EXPECT_EQ(Problems(w.engine(), s, 8), std::vector<std::string>{}) << s.name << ", riding";
        w.engine().FindComponent<game::UiActions>()->Pause();
        w.Frames(1);
        lay();
        EXPECT_EQ(Problems(w.engine(), s, 12), std::vector<std::string>{}) << s.name << ", paused";
    }
}

}  // namespace
