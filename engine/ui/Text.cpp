#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/render/FontCache.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Canvas.h"

namespace engine {

void Text::Describe(Schema<Text>& s) {
    s.Field("text", &Text::text);
    s.Field("font", &Text::font);
    s.Field("fontSize", &Text::fontSize);
    s.Field("worldSize", &Text::worldSize);
    s.Field("alignment", &Text::alignment);
    s.Field("wrap", &Text::wrap);
    s.Field("lineSpacing", &Text::lineSpacing);
    s.Field("showsLater", &Text::showsLater);
    s.Field("popsIn", &Text::popsIn);
    DescribeGraphic(s);
}

void Text::DrawUi(RenderContext& ctx, const Affine2& f, const Vec2& lo, const Vec2& hi, float canvasScale) {
    const Color c = drawColor();
    if (text.empty() || c.a <= 0) return;
    // Pixels per canvas unit here, including any animated scale on the way down.
    const float unit = std::sqrt(std::abs(f.ax.x * f.ay.y - f.ay.x * f.ax.y));
    const float desired = fontSize * unit;
    if (desired < 1) return;
    const bool atRest = std::abs(unit - canvasScale) < 1e-3f * canvasScale;
    const int px = FontCache::PickSize(desired, atRest);
    GlyphAtlas& atlas = ctx.fonts.Get(font.ptr ? *font.ptr : ctx.fonts.defaultFont(), px);
    TextLayout::Options o{alignment, desired / static_cast<float>(px), wrap, lineSpacing};
    // Text stays upright: it is laid out in the element's screen bounding box.
    Vec2 a(1e30f), b(-1e30f);
    for (float x : {lo.x, hi.x})
        for (float y : {lo.y, hi.y}) {
            Vec2 p = f({x, y});
            a = glm::min(a, p);
            b = glm::max(b, p);
        }
    ctx.text.Draw(ctx.list, atlas, text, a.x, a.y, b.x, b.y, o, Rgba8::From(c), BlendMode::Alpha);
}

void Text::Prepare(RenderContext& ctx) {
    if (text.empty() && showsLater.empty()) return;
    // The canvas above, found by hand: canvas() is known only while enabled. The local scales on the
    // way up give the size as DrawUi's mapping does.
    const Canvas* canvas = nullptr;
    float unit = 1;
    for (const Object* o = &object(); o && !canvas; o = o->parent()) {
        canvas = o->Get<Canvas>();
        if (canvas) break;
        const Vec3 s = o->transform().localScale();
        unit *= std::sqrt(std::abs(s.x * s.y));
    }
    float desired;
    bool exact = false;
    if (canvas) {
        desired = fontSize * unit * Canvas::ScaleFor(canvas->referenceResolution, canvas->screenMatchMode, canvas->matchWidthOrHeight,
                                                     ctx.view.pixelWidth, ctx.view.pixelHeight);
        exact = std::abs(unit - 1) < 1e-3f;
    } else {
        desired = worldSize * std::abs(transform().lossyScale().y) * ctx.view.pixelsPerUnit;
    }
    if (desired < 1) return;
    const Font& face = font.ptr ? *font.ptr : ctx.fonts.defaultFont();
    // A label showing a number (a count, a clock) shows other numbers later.
    const bool counts = text.find_first_of("0123456789") != std::string::npos;
    // A label hidden now shows its text later; one showing keeps its text at its one size, and only
    // what it shows later (if anything) pops in.
    const bool hidden = !isActiveAndEnabled();
    auto prepare = [&](GlyphAtlas& atlas, bool current) {
        if (current) {
            atlas.Prepare(text);
            if (counts) atlas.Prepare("0123456789");
        }
        atlas.Prepare(showsLater);
    };
    GlyphAtlas& rest = ctx.fonts.Get(face, FontCache::PickSize(desired, exact));
    prepare(rest, true);
    // Labels shown later (notices, results) mostly pop in, drawn at the stepped sizes while their scale
    // moves: ready those from the smallest up to a pop-in's overshoot (1.3 times the size at rest).
    // Labels already showing keep to their one size (a menu full of them would hold megabytes of glyphs
    // it never draws). The device copy of the pages at rest is made too, as the label shows at rest in
    // its colour. A label naming what it shows later (a notice bubble, popping in and fading out again
    // and again in a ride) also has the copies of its steps and of its fade made; a label merely hidden
    // does not, which over a whole results panel would hold several megabytes to spare a few uploads;
    // such a panel's canvas may leave out its steps and its copies at rest too (readyPopInSizes).
    if (!hidden && showsLater.empty()) return;
    const Color c = drawColor();
    const uint8_t tint = c.r < 1 || c.g < 1 || c.b < 1 ? DrawCommand::kTinted : 0;
    const uint8_t scaled = exact ? 0 : DrawCommand::kScaled;
    auto ready = [&](const GlyphAtlas& atlas, uint8_t variant) {
        for (int i = 0; i < atlas.pageCount(); ++i) ctx.module.ReadyTexture(atlas.page(i), BlendMode::Alpha, variant);
    };
    const bool notices = !showsLater.empty();
    if (!notices && canvas && !canvas->readyPopInSizes) return;  // glyphs at rest only: it shows rarely
    ready(rest, static_cast<uint8_t>(scaled | tint));
    if (!popsIn) return;  // drawn at its one size only (a score counting up)
    // Whether a glyph's rectangle is scaled is decided glyph by glyph after rounding, so a size drawn
    // scaled can still blit some glyphs one to one, and the other way round: a notice readies both.
    const uint8_t ways[] = {0, DrawCommand::kScaled};
    if (notices)
        for (uint8_t way : ways) {
            ready(rest, static_cast<uint8_t>(way | tint));
            ready(rest, static_cast<uint8_t>(way | tint | DrawCommand::kFaded));
        }
    auto step = [&](int px) {
        GlyphAtlas& atlas = ctx.fonts.Get(face, px);
        prepare(atlas, hidden);
        if (notices)
            for (uint8_t way : ways) ready(atlas, static_cast<uint8_t>(way | tint));
    };
    const int top = FontCache::PickSize(desired * 1.3f, false);
    for (int px = FontCache::PickSize(1, false); px <= top && px < 256; px = FontCache::PickSize(static_cast<float>(px + 1), false)) step(px);
    if (top == 256) step(256);
}

void Text::Draw(RenderContext& ctx) {
    if (!inWorld()) return;
    const Color c = drawColor();
    if (text.empty() || c.a <= 0) return;
    const Vec3 scale = glm::abs(transform().lossyScale());
    const float desired = worldSize * scale.y * ctx.view.pixelsPerUnit;
    if (desired < 1) return;
    const int px = FontCache::PickSize(desired, false);
    GlyphAtlas& atlas = ctx.fonts.Get(font.ptr ? *font.ptr : ctx.fonts.defaultFont(), px);
    // worldSize is the line height: scale the atlas's line height to it.
    const float lineHeight = static_cast<float>(std::max(1, atlas.lineHeight()));
    TextLayout::Options o{alignment, desired / lineHeight, wrap, lineSpacing};
    const Vec3 s = ctx.view.WorldToScreen(transform().position());
    ctx.text.Draw(ctx.list, atlas, text, s.x, s.y, s.x, s.y, o, Rgba8::From(c), BlendMode::Alpha);
}

}  // namespace engine
