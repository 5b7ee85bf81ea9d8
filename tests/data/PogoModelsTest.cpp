// Every pogo model is the default model in other colours, tuning and drawn parts: every part of the default
// model, in the same order, with the same components, plus parts of its own that are only drawn (a fin, a
// brim, an exhaust). The models after the first are written as changes to it, and a change naming a
// component its object lacks adds one rather than failing, so this is where such a slip shows.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/data/DataLoader.h"
#include "game/core/GameDataTarvo.h"
#include "tests/support/GameWorld.h"

namespace {

using Json = nlohmann::json;

// A template built (not live) and inspected object by object, depth first.
struct Built {
    std::string root;                     // the root's name
    std::vector<std::string> shape;       // "path below the root: component types", one per object
    std::vector<Json> objects;            // what --inspect prints for each object
};

void Walk(const engine::Object& o, const engine::ComponentRegistry& registry, size_t rootLength, Built& out) {
    Json j = engine::InspectObject(o, registry);
    std::string line = o.Path().substr(rootLength) + ":";
    for (const Json& c : j["components"]) line += " " + c["type"].get<std::string>();
    out.shape.push_back(std::move(line));
    out.objects.push_back(std::move(j));
    for (const engine::Object* child : o.children()) Walk(*child, registry, rootLength, out);
}

Built Build(test::GameWorld& w, const std::string& name) {
    const engine::Template* t = w.runtime().loader().FindTemplate(name);
    if (!t) ADD_FAILURE() << "no template " << name;
    Built b;
    if (!t) return b;
    engine::Object& o = t->Build(w.engine(), nullptr);
    b.root = o.name();
    Walk(o, w.runtime().registry, o.Path().size(), b);
    w.engine().Discard(o);
    return b;
}

const Json* Component(const Built& b, const std::string& type) {
    for (const Json& c : b.objects.front()["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

// The default model's parts in order within `model`, every other part of `model` only a drawing: a part
// that collides, bounces or steers is never a model's own. Returns the first line that breaks the rule.
std::string Mismatch(const std::vector<std::string>& base, const std::vector<std::string>& model) {
    size_t next = 0;
    for (const std::string& line : model) {
        if (next < base.size() && line == base[next]) {
            ++next;
            continue;
        }
        const size_t colon = line.find(':');
        if (line.substr(colon) != ": SpriteRenderer") return "not a drawn part: " + line;
    }
    return next == base.size() ? "" : "missing or changed: " + base[next];
}

std::string NameOf(const Json& templateField) { return templateField.is_string() ? templateField.get<std::string>() : ""; }

// What a model leaves behind when it dies: its burst, then its wreck parts in order.
std::vector<std::string> Remains(const Built& model) {
    const Json* controller = Component(model, "PogoController");
    if (!controller) return {};
    std::vector<std::string> out{NameOf((*controller)["deathParticlesPrefab"])};
    for (const Json& part : (*controller)["deadPogoParts"]) out.push_back(NameOf(part));
    return out;
}

TEST(PogoModels, OwnPartsMayOnlyBeDrawings) {
    const std::vector<std::string> base{": Pogo", "/Body: CapsuleCollider2D SpriteRenderer", "/Foot: BouncyBit"};
    struct Case { std::vector<std::string> model; bool ok; };
    for (const Case& c : {Case{base, true},
                          Case{{": Pogo", "/Body: CapsuleCollider2D SpriteRenderer", "/Body/Fin: SpriteRenderer", "/Foot: BouncyBit"}, true},
                          Case{{": Pogo", "/Body: CapsuleCollider2D SpriteRenderer", "/Body/Fin: BoxCollider2D SpriteRenderer", "/Foot: BouncyBit"}, false},
                          Case{{": Pogo", "/Body: CapsuleCollider2D SpriteRenderer BoxCollider2D", "/Foot: BouncyBit"}, false},
                          Case{{": Pogo", "/Foot: BouncyBit", "/Body: CapsuleCollider2D SpriteRenderer"}, false},
                          Case{{": Pogo", "/Body: CapsuleCollider2D SpriteRenderer"}, false}})
        EXPECT_EQ(Mismatch(base, c.model).empty(), c.ok) << c.model.size() << " parts: " << Mismatch(base, c.model);
}

TEST(PogoModels, EveryModelHasTheDefaultModelsPartsAndItsOwnRemains) {
    test::GameWorld w;
    w.Load(w.runtime().loader().BuildList().front());
    const std::string base = game::GameDataTarvo::defaultPogoId;
    const Built first = Build(w, base);
    const std::vector<std::string> firstRemains = Remains(first);
    ASSERT_GE(firstRemains.size(), 2u) << "the default model has a death burst and wreck parts";

    std::vector<std::string> models;
    for (const std::string& name : w.runtime().loader().TemplateNames()) {
        const Built b = Build(w, name);
        const Json* pogo = b.objects.empty() ? nullptr : Component(b, "Pogo");
        if (!pogo || name == base) continue;
        SCOPED_TRACE(name);
        models.push_back(name);
        EXPECT_EQ(b.root, name) << "a model's root is named after its template";
        EXPECT_EQ((*pogo)["PogoId"], name) << "the id the selection stores is the template's name";
        EXPECT_EQ(Mismatch(first.shape, b.shape), "");

        const std::vector<std::string> remains = Remains(b);
        ASSERT_EQ(remains.size(), firstRemains.size());
        for (size_t i = 0; i < remains.size(); ++i) {
            SCOPED_TRACE(remains[i]);
            EXPECT_NE(remains[i], firstRemains[i]) << "each model leaves remains in its own colours";
            const Built part = Build(w, remains[i]);
            EXPECT_EQ(part.root, remains[i]);
            EXPECT_EQ(Mismatch(Build(w, firstRemains[i]).shape, part.shape), "");
        }
    }
    EXPECT_FALSE(models.empty()) << "the game ships models besides the default one";
}

}  // namespace
