/*
 * Tests deriving from the fixture get a ready engine, lay out elements and drive them with
 * hand-fed contacts. The constructor adds the modules and then the canvas object, which Element()
 * uses as the default parent. Hold(), Release() and Tap() pass contacts to the input module and
 * then step a frame, so a test can check the outcome straight after the call.
 */
#pragma once
// An engine with manual touches, the UI module and (optionally) a headless picture, and a canvas to
// build elements under.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/render/Display.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

namespace uitest {

using namespace engine;

class UiFixture : public ::testing::Test {
protected:
    explicit UiFixture(int width = 1280, int height = 720, bool picture = false)
        : display(picture ? Display::OpenHeadless(width, height) : nullptr),
          input(engine.AddModule<InputModule>(Options(width, height))),
          ui(engine.AddModule<UiModule>()),
          render(engine.AddModule<RenderModule>(display.get())) {
        canvasObject = &engine.CreateObject("Canvas");
        canvas = &canvasObject->Add<Canvas>();
    }

    static InputModule::Options Options(int w, int h) {
        InputModule::Options o;
        o.source = InputModule::Source::Manual;
        o.width = w;
        o.height = h;
        return o;
    }

    /// A new element with a RectTransform under `parent` (the canvas when nullptr).
    Object& Element(const char* name, Object* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size, Vec2 position = {0, 0}) {
        Object& o = engine.CreateObject(name, parent ? parent : canvasObject);
        auto& rt = o.Add<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.sizeDelta = size;
        rt.anchoredPosition = position;
        return o;
    }

    void Frame() { engine.Frame(1.0f / 60); }
    void Hold(Vec2 p) {
        const Contact c{1, p};
        input.SetContacts(std::span(&c, 1));
        Frame();
    }
    void Release() {
        input.SetContacts({});
        Frame();
    }
    // Takes two frames, one with the contact down and one with none.
    void Tap(Vec2 p) {
        Hold(p);
        Release();
    }

    // Declared before the engine because the render module receives its raw pointer: members are
    // built in this order and destroyed in reverse, so the picture outlives the engine. It stays
    // null unless the constructor is asked for a picture.
    std::unique_ptr<Display> display;
    Engine engine;
    InputModule& input;
    UiModule& ui;
    RenderModule& render;
    Object* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace uitest
