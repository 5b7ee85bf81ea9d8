// Every shipped scene loads, wakes and runs a second without a logged error; every template spawns.

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/data/DataLoader.h"
#include "tests/support/GameWorld.h"

namespace {

std::vector<std::string> ErrorsIn(const test::GameWorld& w) {
    std::vector<std::string> out;
    for (const std::string& line : w.log())
        if (line.rfind("error: ", 0) == 0) out.push_back(line);
    return out;
}

std::vector<std::string> AnimatorErrors(engine::Engine& e) {
    std::vector<std::string> out;
    for (engine::Object* root : e.roots())
        for (engine::Animator* a : root->GetAllInChildren<engine::Animator>(true))
            for (const std::string& err : a->bindErrors()) out.push_back(a->object().Path() + ": " + err);
    return out;
}

std::vector<std::string> ShippedScenes() {
    test::GameWorld w;
    return w.runtime().loader().BuildList();
}

class ShippedScene : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedScene, LoadsAndRunsWithoutErrors) {
    test::GameWorld w;
    ASSERT_NO_THROW(w.Load(GetParam()));
    w.Seconds(1.0f);
    EXPECT_EQ(ErrorsIn(w), std::vector<std::string>{});
    EXPECT_EQ(AnimatorErrors(w.engine()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(All, ShippedScene, ::testing::ValuesIn(ShippedScenes()), [](const auto& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// Spawned alone, a template may miss what its scene gives it (a portal's partner) and say so in the log;
// what must hold is that it builds and that its animations find their paths.
TEST(ShippedTemplates, EverySpawnsAndItsAnimationsBind) {
    test::GameWorld w;
    w.Load(w.runtime().loader().BuildList().front());
    for (const std::string& name : w.runtime().loader().TemplateNames()) {
        SCOPED_TRACE(name);
        const engine::Template* t = w.runtime().loader().FindTemplate(name);
        ASSERT_NE(t, nullptr);
        engine::Object* copy = nullptr;
        copy = w.engine().Spawn(*t, {0, 0, 0}, engine::Quat(1, 0, 0, 0));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(AnimatorErrors(w.engine()), std::vector<std::string>{});
        w.engine().DestroyImmediate(*copy);
    }
}

}  // namespace
