#pragma once
// One frame's geometry in screen pixels, batched by texture, blend mode and clip rectangle so the display
// submits as few SDL_RenderGeometry calls as possible. Memory is kept between frames (Begin() only
// resets sizes), so a steady scene draws without heap allocation.
//
// Texture coordinates here run down the image (v = 0 is its top row), as SDL's do.
//
// Axis-aligned rectangles (AddRect) are emitted in the order SDL's software renderer recognises as a
// quad, which it then draws as a blit: keep sprites and particles unrotated where possible, and unflipped
// (a mirrored rectangle takes SDL's much slower flip path).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace engine {

class Texture;

/// A colour packed to 8 bits per channel.
struct Rgba8 {
    /// Channels, 0..255, straight alpha.
    uint8_t r = 255, g = 255, b = 255, a = 255;
    /// Packs a 0..1 colour, clamping each channel.
    static Rgba8 From(const Color& c);
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

/// Layout-compatible with SDL_Vertex (checked where it is submitted).
struct DrawVertex {
    /// Screen pixels.
    float x, y;
    /// Multiplies the texel (or is the colour without a texture).
    Rgba8 color;
    /// Texture coordinates, 0..1, v down the image.
    float u, v;
};

/// Pixel rectangle; w or h of 0 clips everything.
struct ClipRect {
    /// Top-left corner and size in pixels.
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

/// One batch: geometry sharing a texture, blend mode, clip rectangle and (software) blit variant.
struct DrawCommand {
    /// Texture sampled, or nullptr for plain colour.
    const Texture* texture = nullptr;
    /// The texture's height when the batch was made: a texture that grows later in the frame (a glyph
    /// page) is drawn with the batch's v coordinates scaled to its new height.
    int textureHeight = 0;
    /// How the batch combines with what is on screen.
    BlendMode blend = BlendMode::Alpha;
    /// True when the batch is clipped to `clip`.
    bool clipped = false;
    /// Clip rectangle in pixels (when clipped).
    ClipRect clip;
    /// Range of the batch in vertices(); indices count from firstVertex.
    uint32_t firstVertex = 0, vertexCount = 0;
    /// Range of the batch in indices().
    uint32_t firstIndex = 0, indexCount = 0;
    /// Lowest vertex alpha in the batch (255: nothing translucent from vertex colours).
    uint8_t minAlpha = 255;
    /// The batch holds triangles other than axis-aligned rectangles.
    bool hasTriangles = false;
    /// The batch holds axis-aligned rectangles (AddRect and friends).
    bool hasRects = false;
    /// Software path only: how SDL's blitter will treat the rectangles of this batch (kTinted,
    /// kFaded, kScaled bits). One texture blitted in different ways makes SDL rebuild (and allocate)
    /// its blit setup at every switch, so each way gets its own batch and its own SDL texture.
    uint8_t variant = 0;
    /// Bits of variant: colour modulated, alpha modulated, stretched.
    static constexpr uint8_t kTinted = 1, kFaded = 2, kScaled = 4;
};

/// Geometry of one frame, in batches.
class DrawList {
public:
    /// Starts a frame for a screen of `width` x `height` pixels.
    void Begin(int width, int height);
    /// Screen size given to Begin.
    int width() const { return width_; }
    /// See width().
    int height() const { return height_; }

    /// Rounds rectangle edges to whole pixels. The software renderer truncates a rectangle's position and
    /// size separately, which leaves one-pixel gaps between neighbours; rounded edges meet exactly.
    void SetPixelSnap(bool on) { snap_ = on; }

    /// Texture (nullptr for plain colour) and blend mode for the geometry that follows.
    void SetState(const Texture* texture, BlendMode blend);
    /// Clips the geometry that follows to `clip` (pixels), or stops clipping with nullptr.
    void SetClip(const ClipRect* clip);
    /// The texture of the current state.
    const Texture* texture() const { return texture_; }

    /// Axis-aligned rectangle from (x0, y0) to (x1, y1) with texture coordinates uv0 at (x0, y0) and uv1
    /// at (x1, y1), in one colour. Clipped on the CPU so the software blitter never has to.
    void AddRect(float x0, float y0, float x1, float y1, const Vec2& uv0, const Vec2& uv1, Rgba8 color);
    /// Like AddRect, but the uvs may run past 0..1: the rectangle is cut at whole texture repeats.
    void AddTiledRect(float x0, float y0, float x1, float y1, const Vec2& uv0, const Vec2& uv1, Rgba8 color);
    /// A quad given by its corners in order around it; routed to AddRect when it is axis-aligned.
    void AddQuad(const Vec2 p[4], const Vec2 uv[4], Rgba8 color);
    /// A triangle with per-vertex colours. With a repeating texture, uvs outside 0..1 are cut at tile
    /// edges; otherwise they are clamped.
    void AddTriangle(const Vec2 p[3], const Vec2 uv[3], const Rgba8 c[3]);

    /// A mesh in one colour (screen points, index triples). With pixel snap on (the software renderer)
    /// it is rasterised into merged row spans and drawn as rectangles, because SDL fills large flat
    /// triangles slowly (it visits each triangle's whole bounding box); otherwise as triangles.
    void AddFlatMesh(std::span<const Vec2> points, std::span<const int> triangles, Rgba8 color);
    /// A mesh with a colour per point, blended across each triangle. With pixel snap on it is rasterised
    /// like AddFlatMesh, each row cut where a colour channel steps to its next level, so SDL never
    /// interpolates colours itself (its per-pixel path is several times slower than filling rows).
    void AddShadedMesh(std::span<const Vec2> points, std::span<const int> triangles, std::span<const Rgba8> colors);

    /// Raw access: a vertex of the current batch (returns its index within the batch) and a triangle of
    /// batch-relative indices. The uvs must already lie in 0..1.
    uint32_t AddVertex(const Vec2& p, Rgba8 color, const Vec2& uv);
    /// See AddVertex.
    void AddIndices(uint32_t a, uint32_t b, uint32_t c);

    /// Makes room in every buffer for twice what it has held so far, where it has outgrown the room
    /// made last time. Called after a scene's first draw (during the load), so that busier frames
    /// later in the ride (more of the track in view, a panel showing) do not grow them.
    void KeepRoom();

    /// The frame's vertices, indices and batches, for the display to submit.
    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    /// See vertices().
    const std::vector<int>& indices() const { return indices_; }
    /// See vertices().
    const std::vector<DrawCommand>& commands() const { return commands_; }

private:
    DrawCommand& Current();
    void AddRectUnclipped(float x0, float y0, float x1, float y1, const Vec2& uv0, const Vec2& uv1, Rgba8 color);
    /// The pixels that may be drawn: the target, cut to the clip rectangle when one is set.
    void VisibleArea(int& x0, int& y0, int& x1, int& y1) const;
    struct PolyVertex {
        Vec2 p, uv;
        Vec4 c;
    };
    void EmitPolygon(const PolyVertex* poly, int n, const Vec2& uvShift);
    /// AddFlatMesh (no `colors`: all in `color`) and AddShadedMesh.
    void RasterMesh(std::span<const Vec2> points, std::span<const int> triangles, std::span<const Rgba8> colors, Rgba8 color);
    /// Row spans of a mesh from its outline; false (nothing added) when its colours need the triangles.
    bool OutlineSpans(std::span<const Vec2> points, std::span<const int> triangles, std::span<const Rgba8> colors, Rgba8 color, int cx0,
                      int cy0, int cx1, int cy1);
    /// Row spans of a mesh triangle by triangle.
    void TriangleSpans(std::span<const Vec2> points, std::span<const int> triangles, std::span<const Rgba8> colors, Rgba8 color, int cx0,
                       int cy0, int cx1, int cy1);
    /// The spans of one row of a one-colour mesh from its sorted crossings in hits_.
    void FlatRow(int row, int cx0, int cx1, int winding, Rgba8 color);
    /// A span whose colour blends from `left` to `right` (0..255 channels), cut at colour steps.
    void PushRun(int row, int x0, int x1, const float left[4], const float right[4]);
    /// The spans gathered, merged and emitted as rectangles; `ordered` when they already come row by
    /// row and left to right within a row.
    void MergeSpans(bool ordered);
    /// Emits merged_[from, to) as rectangles.
    void AddBlocks(size_t from, size_t to);

    int width_ = 0, height_ = 0;
    const Texture* texture_ = nullptr;
    BlendMode blend_ = BlendMode::Alpha;
    bool clipped_ = false;
    ClipRect clip_;
    bool stateChanged_ = true;
    bool snap_ = false;
    std::vector<DrawVertex> vertices_;
    std::vector<int> indices_;
    std::vector<DrawCommand> commands_;
    struct Span {
        int row, x0, x1;
        Rgba8 color;
    };
    std::vector<Span> spans_, sorted_;
    struct Block {
        int row, x0, x1, height;
        Rgba8 color;
    };
    std::vector<Block> merged_;
    std::vector<int> rowStart_, rowFill_;
    struct Edge {
        int a, b, winding;
    };
    std::vector<Edge> edges_;
    struct Crossing {
        int r0, r1, winding;
        float x0, y0, slope;
        float c0[4], dc[4];
    };
    std::vector<Crossing> active_;
    std::vector<const Crossing*> live_;
    struct Hit {
        float x;
        const Crossing* edge;
    };
    std::vector<Hit> hits_;
    std::vector<int> leftWinding_;  // per row: change of the winding of culled left edges
    std::vector<uint8_t> onOutline_;
    std::array<size_t, 11> keptRoom_{};  // each buffer's capacity as KeepRoom left it
};

}  // namespace engine
