#pragma once
// A text label. Under a Canvas it fills its RectTransform (fontSize in canvas units); elsewhere it is
// drawn in the world at its object's position (worldSize: the line height in world units), aligned
// around that point. Glyphs come from cached atlases, so changing the text every frame is cheap.
//
// Data: text (""), font ("DejaVuSans"; any DejaVu face such as "DejaVuSans-Bold"), fontSize (32),
// worldSize (1), alignment ("MiddleCenter"), wrap (false), lineSpacing (1), showsLater (""), popsIn
// (true), plus color and raycastTarget (false: labels let touches through to what is under them).

#include <string>

#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Font;

class Text : public Graphic {
public:
    /// The string shown (UTF-8; "\n" breaks lines).
    std::string text;
    /// Font face (DejaVu Sans when empty).
    Asset<Font> font;
    /// In a canvas: font size in canvas units.
    float fontSize = 32;
    /// In the world: line height in world units.
    float worldSize = 1;
    /// Placement in the box (canvas) or around the position (world).
    TextAlignment alignment = TextAlignment::MiddleCenter;
    /// Breaks lines at spaces to fit the box width (canvas).
    bool wrap = false;
    /// Multiplier of the font's line distance.
    float lineSpacing = 1;
    /// What game code may put in `text` later (notices, hints): its glyphs are readied with the
    /// scene as for a label hidden at load, at rest and at the sizes a pop-in passes through.
    std::string showsLater;
    /// False for a label only ever drawn at its size at rest (a score, a record line): what it shows
    /// later, or hidden at load, is readied at that size alone, not at the steps of a pop-in.
    bool popsIn = true;

    /// Labels let touches through by default.
    Text() { raycastTarget = false; }
    /// Describes the data fields above and the graphic fields (scene JSON).
    static void Describe(Schema<Text>& s);

    /// Canvas drawing, into the element's rectangle.
    void DrawUi(RenderContext& context, const Affine2& toScreen, const Vec2& lo, const Vec2& hi, float canvasScale) override;
    /// World drawing, at the object's position (only when not under a canvas).
    void Draw(RenderContext& context) override;
    /// Rasterises the glyphs of the current text (and of showsLater) at the size it is drawn at when at
    /// rest, so a label first shown mid-game (a notice, a results panel) draws without rasterising.
    void Prepare(RenderContext& context) override;
};

}  // namespace engine

/// Names of TextAlignment values in data.
template <> struct engine::EnumNames<engine::TextAlignment> {
    static constexpr const char* names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                            "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
};
