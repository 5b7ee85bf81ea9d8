// Text drawn in a canvas and in the world, and a canvas built from scene data.

#include "UiFixture.h"
#include "engine/data/DataLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Switch.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

namespace uitest {
namespace {

class TextPicture : public UiFixture {
protected:
    TextPicture() : UiFixture(640, 360, true) {}
    void Draw() {
        ASSERT_TRUE(render.RenderFrame(engine));
        ASSERT_TRUE(render.ReadPixels(pixels));
    }
    // Bounding box of bright pixels, or an empty box.
    void Ink(Vec2& min, Vec2& max) const {
        min = Vec2(1e9f);
        max = Vec2(-1e9f);
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x)
                if (((pixels[static_cast<size_t>(y) * 640 + x] >> 8) & 0xff) > 128) {
                    min = glm::min(min, Vec2(x, y));
                    max = glm::max(max, Vec2(x, y));
                }
    }
    Text& Label(const char* s, TextAlignment a) {
        // Canvas at 640x360 is scaled by 0.5: the box spans canvas x 200..1000, y 300..420.
        Object& o = Element("Label", nullptr, {0, 0}, {0, 0}, {0, 0}, {800, 120}, {200, 300});
        Text& t = o.Add<Text>();
        t.text = s;
        t.alignment = a;
        t.fontSize = 64;
        return t;
    }
    // A black-backed camera at the origin (orthographic size 5: 36 pixels per unit).
    void AddCamera() {
        Object& cam = engine.CreateObject("Main Camera");
        cam.transform().SetPosition({0, 0, -10});
        cam.Add<Camera>().backgroundColor = Color::Black();
    }
    std::vector<uint32_t> pixels;
};

TEST_F(TextPicture, LabelInkStaysInsideItsBoxOnTheAlignedSide) {
    // Screen box: x 100..500, y 150..210 (canvas y 300..420 halved and flipped).
    Text& t = Label("Level 07", TextAlignment::MiddleLeft);
    Draw();
    Vec2 a, b;
    Ink(a, b);
    ASSERT_LT(a.x, b.x) << "some text was drawn";
    EXPECT_GE(a.x, 100);
    EXPECT_LT(a.x, 106);
    EXPECT_LT(b.x, 300) << "left aligned: the ink ends well before the right edge";
    EXPECT_GE(a.y, 150);
    EXPECT_LE(b.y, 210);
    EXPECT_NEAR((a.y + b.y) * 0.5f, 180, 6) << "middle aligned";
    const float width = b.x - a.x;

    t.alignment = TextAlignment::MiddleRight;
    Draw();
    Ink(a, b);
    EXPECT_LE(b.x, 500);
    EXPECT_GT(b.x, 494);
    EXPECT_NEAR(b.x - a.x, width, 1.0f) << "same text, same width";

    t.text = "Level 07\nLevel 08";
    t.alignment = TextAlignment::UpperCenter;
    t.fontSize = 32;
    Draw();
    Ink(a, b);
    EXPECT_NEAR((a.x + b.x) * 0.5f, 300, 3) << "centred";
    EXPECT_GT(b.y - a.y, 20) << "two lines";

    t.color = {1, 1, 1, 0};
    Draw();
    Ink(a, b);
    EXPECT_GT(a.x, b.x) << "fully transparent text draws nothing";
}

TEST_F(TextPicture, WorldTextSitsAtItsObjectScaledToItsWorldSize) {
    AddCamera();  // 36 pixels per unit
    Object& o = engine.CreateObject("Bubble");
    o.transform().SetPosition({2, 1, 0});
    Text& t = o.Add<Text>();
    t.text = "Flip!";
    t.worldSize = 1;
    Draw();
    Vec2 a, b;
    Ink(a, b);
    const Vec2 anchor(320 + 72, 180 - 36);
    ASSERT_LT(a.x, b.x);
    EXPECT_NEAR((a.x + b.x) * 0.5f, anchor.x, 4);
    EXPECT_NEAR((a.y + b.y) * 0.5f, anchor.y, 4);
    EXPECT_LE(b.y - a.y, 36) << "ink no taller than one line of one world unit";
    EXPECT_GT(b.y - a.y, 15);
    o.transform().SetLocalScale({2, 2, 2});
    Draw();
    Vec2 a2, b2;
    Ink(a2, b2);
    EXPECT_NEAR((b2.x - a2.x) / (b.x - a.x), 2.0f, 0.2f) << "scales with its object";
}

// Texts hidden at load (a hidden label, one under a hidden canvas, one in the world) come into view
// later, at rest and scaled down on their way in: prepared with the scene, they draw without
// rasterising a glyph (nor, at rest, uploading a page); unprepared, they rasterise.
TEST_F(TextPicture, TextsHiddenAtLoadDrawWithoutRasterisingOncePrepared) {
    AddCamera();
    for (bool prepare : {true, false}) {
        SCOPED_TRACE(prepare ? "prepared" : "not prepared");
        Text& label = Label(prepare ? "Best: 0:42.17" : "New record!", TextAlignment::MiddleCenter);
        label.object().SetActive(false);
        Object& results = engine.CreateObject("Results");
        results.Add<Canvas>();
        results.SetActive(false);
        Object& row = Element("Row", &results, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
        Text& summary = row.Add<Text>();
        summary.text = prepare ? "Finished in 1:05" : "Medal: gold";
        summary.fontSize = 40;
        Object& bubble = engine.CreateObject("Bubble");
        Text& flip = bubble.Add<Text>();
        flip.text = prepare ? "Flip x3" : "Wheelie";
        flip.worldSize = 0.8f;
        bubble.SetActive(false);

        render.SetPrepareOnLoad(prepare);
        render.OnSceneLoaded(engine);
        for (Object* shown : {&label.object(), &results, &bubble}) {
            SCOPED_TRACE(shown->name());
            shown->SetActive(true);
            const int before = render.fonts().rasterised();
            Draw();
            const int uploads = display->stats().textureUploads;
            Vec2 a, b;
            Ink(a, b);
            EXPECT_LT(a.x, b.x) << "the text shows";
            shown->transform().SetLocalScale({0.6f, 0.6f, 1});  // on its way in, drawn at a smaller step
            Draw();
            shown->transform().SetLocalScale({1, 1, 1});
            if (prepare) {
                EXPECT_EQ(render.fonts().rasterised(), before);
                EXPECT_EQ(uploads, 0);
            } else {
                EXPECT_GT(render.fonts().rasterised(), before);
            }
            shown->SetActive(false);
        }
        engine.Destroy(label.object());
        engine.Destroy(results);
        engine.Destroy(bubble);
        Frame();
    }
}

// A hidden screen whose canvas leaves out its pop-in sizes (a results panel) has its glyphs at rest
// ready at load but nothing more: at rest it rasterises nothing, on its way in it makes the step it is
// drawn at, and the copies of its pages are made when it shows.
TEST_F(TextPicture, AHiddenCanvasWithoutPopInSizesReadiesOnlyItsGlyphsAtRest) {
    AddCamera();
    Object& results = engine.CreateObject("Results");
    results.Add<Canvas>().readyPopInSizes = false;
    results.SetActive(false);
    Object& row = Element("Row", &results, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    Text& summary = row.Add<Text>();
    summary.text = "Finished in 1:05";
    summary.fontSize = 40;
    render.SetPrepareOnLoad(true);
    render.OnSceneLoaded(engine);
    results.SetActive(true);
    int before = render.fonts().rasterised();
    Draw();
    EXPECT_EQ(render.fonts().rasterised(), before) << "glyphs at rest were readied";
    EXPECT_GT(display->stats().textureUploads, 0) << "its page's copy is made when it shows";
    before = render.fonts().rasterised();
    row.transform().SetLocalScale({0.6f, 0.6f, 1});  // its panel popping in
    Draw();
    EXPECT_GT(render.fonts().rasterised(), before) << "a step of its pop-in is made as it is drawn";
}

// Labels showing at load with nothing in them (a notice bubble, a hint line) get their text from game
// code mid-ride: what they name as shown later is readied with the scene, at rest, on the way in (and
// overshooting) and fading out, so any text made of those glyphs draws without rasterising or uploading.
TEST_F(TextPicture, TextsNamedAsShownLaterDrawWithoutRasterising) {
    AddCamera();
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "named" : "not named");
        Object& bubble = engine.CreateObject("Bubble");
        Text& notice = bubble.Add<Text>();
        notice.worldSize = 0.8f;
        Text& hint = Label("", TextAlignment::MiddleCenter);
        if (named) {
            notice.showsLater = "Checkpoint! Flip! Double X0123456789";
            hint.showsLater = "Tap to hop";
        }
        render.SetPrepareOnLoad(true);
        render.OnSceneLoaded(engine);
        // Unnamed, texts with glyphs no pass has drawn yet.
        const struct {
            Text* label;
            const char* named;
            const char* fresh;
        } shows[] = {{&notice, "Checkpoint!", "Wow?"}, {&notice, "X12 Flip!", "Quiz"}, {&hint, "hop to Tap", "Gym V"}};
        for (const auto& show : shows) {
            show.label->text = named ? show.named : show.fresh;
            SCOPED_TRACE(show.label->text);
            const int before = render.fonts().rasterised();
            Draw();
            int uploads = display->stats().textureUploads;
            Vec2 a, b;
            Ink(a, b);
            EXPECT_LT(a.x, b.x) << "the text shows";
            for (float scale : {0.3f, 0.6f, 1.3f}) {
                show.label->transform().SetLocalScale({scale, scale, 1});
                Draw();
                uploads += display->stats().textureUploads;
            }
            show.label->transform().SetLocalScale({1, 1, 1});
            show.label->color.a = 0.5f;  // fading out
            Draw();
            uploads += display->stats().textureUploads;
            show.label->color.a = 1;
            if (named) {
                EXPECT_EQ(render.fonts().rasterised(), before);
                EXPECT_EQ(uploads, 0);
            } else {
                EXPECT_GT(render.fonts().rasterised(), before);
            }
            show.label->text.clear();
        }
        engine.Destroy(bubble);
        engine.Destroy(hint.object());
        Frame();
    }
}

// A label drawn at its size at rest only (a score starting empty, counting up) has what it names
// readied at that size alone: its digits draw without rasterising, and none of a pop-in's steps is
// made for it (drawn scaled, it rasterises).
TEST_F(TextPicture, ALabelThatNeverPopsInReadiesWhatItNamesAtRestOnly) {
    AddCamera();
    Text& score = Label("", TextAlignment::MiddleCenter);
    score.showsLater = "0123456789";
    score.popsIn = false;
    render.SetPrepareOnLoad(true);
    render.OnSceneLoaded(engine);
    score.text = "4072";
    int before = render.fonts().rasterised();
    Draw();
    EXPECT_EQ(render.fonts().rasterised(), before) << "its digits were readied at rest";
    score.text = "5861";
    score.transform().SetLocalScale({0.6f, 0.6f, 1});
    before = render.fonts().rasterised();
    Draw();
    EXPECT_GT(render.fonts().rasterised(), before) << "no step of a pop-in was readied";
}

TEST(UiData, CanvasBuiltFromSceneDataWiresItsBindings) {
    struct Actions : public Component {
        int restarts = 0;
        void Restart() { ++restarts; }
        static void Describe(Schema<Actions>& s) { s.Operation("Restart", &Actions::Restart); }
    };
    ComponentRegistry registry;
    RegisterRenderComponents(registry);
    RegisterUiComponents(registry);
    registry.Register<Actions>("Actions");
    AssetLibrary assets;
    RegisterRenderAssets(assets, "");
    DataLoader loader("", registry, assets);
    Engine engine;
    InputModule::Options o;
    auto& input = engine.AddModule<InputModule>(std::move(o));
    engine.AddModule<UiModule>();
    engine.AddModule<RenderModule>(nullptr);
    auto roots = loader.BuildFromString(engine, R"({ "objects": [
        { "name": "UiActions", "components": [ { "type": "Actions" } ] },
        { "name": "Canvas", "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] } ],
          "children": [
            { "name": "Restart", "components": [
                { "type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                  "sizeDelta": [200, 100], "anchoredPosition": [-10, 10] },
                { "type": "Image", "shape": "RoundedRectangle", "cornerRadius": 20, "color": [0.2, 0.6, 1, 1] },
                { "type": "Button", "onClick": [ { "target": "UiActions", "component": "Actions", "operation": "Restart" } ] } ],
              "children": [
                { "name": "Label", "components": [
                    { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                    { "type": "Text", "text": "Restart", "font": "DejaVuSans-Bold", "alignment": "MiddleCenter", "fontSize": 28 } ] } ] },
            { "name": "Sound", "components": [
                { "type": "RectTransform", "sizeDelta": [120, 60] },
                { "type": "Switch", "isOn": true, "offBindings": [ { "target": "UiActions", "component": "Actions", "operation": "Restart" } ] } ] } ] } ] })",
                                        "ui.json");
    for (Object* r : roots) engine.Activate(*r);
    Actions* actions = roots[0]->Get<Actions>();
    auto tap = [&](Vec2 p) {
        const Contact c{1, p};
        input.SetContacts(std::span(&c, 1));
        engine.Frame(1.0f / 60);
        input.SetContacts({});
        engine.Frame(1.0f / 60);
    };
    tap({1180, 660});  // inside the bottom-right button, over its label
    EXPECT_EQ(actions->restarts, 1);
    tap({640, 360});  // the switch in the middle turns off
    EXPECT_EQ(actions->restarts, 2);
    EXPECT_FALSE(roots[1]->FindChild("Sound")->Get<Switch>()->isOn);
}

}  // namespace
}  // namespace uitest
