#include "engine/render/Display.h"

#include <SDL2/SDL.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureGenerator.h"

namespace engine {

static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex), "DrawVertex must match SDL_Vertex");
static_assert(offsetof(DrawVertex, color) == offsetof(SDL_Vertex, color), "DrawVertex must match SDL_Vertex");
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord), "DrawVertex must match SDL_Vertex");

namespace {

// A GPU shows up as a DRM device node; without one, any OpenGL here is a software rasteriser.
bool HasGpuDevice() {
#ifdef __EMSCRIPTEN__
    return true;  // the browser knows
#else
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("card") || name.starts_with("renderD")) return true;
    }
    return false;
#endif
}

// The OpenGL renderer string of an SDL renderer drawing through OpenGL ("" for any other kind).
std::string OpenGlRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).substr(0, 6) != "opengl") return {};
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* s = getString ? getString(kGlRenderer) : nullptr;  // the renderer's context is current
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

}  // namespace

bool Display::IsSoftwareRasteriser(std::string gl) {
    std::transform(gl.begin(), gl.end(), gl.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (gl.find(name) != std::string::npos) return true;
    return false;
}

struct Display::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // headless target
    bool videoInit = false;
    bool software = false;  // SDL's software renderer
    bool fullscreen = false;
    int width = 0, height = 0;
    struct Uploaded {
        uint64_t id = 0;
        uint32_t version = 0;
        int width = 0, height = 0;
        SDL_Texture* texture = nullptr;
    };
    // One SDL texture per texture, and on the software path per way of blitting it (see
    // DrawCommand::variant; the blend mode counts too).
    struct Key {
        const Texture* texture;
        uint8_t slot;
        bool operator==(const Key&) const = default;
    };
    // Open addressing in one array (an empty slot has no texture): a texture first drawn mid-game
    // takes a free slot instead of a node allocation; the table grows only past half full.
    std::vector<std::pair<Key, Uploaded>> textures = std::vector<std::pair<Key, Uploaded>>(512);
    size_t textureCount = 0;
    static size_t HashOf(const Key& k) { return (std::hash<const void*>()(k.texture) * 31 + k.slot) * 0x9e3779b97f4a7c15ull >> 20; }
    Uploaded& UploadSlot(const Key& k) {
        if (2 * (textureCount + 1) > textures.size()) {
            std::vector<std::pair<Key, Uploaded>> old(textures.size() * 2);
            old.swap(textures);
            textureCount = 0;
            for (auto& [key, u] : old)
                if (key.texture) UploadSlot(key) = u;
        }
        const size_t mask = textures.size() - 1;
        size_t i = HashOf(k) & mask;
        while (textures[i].first.texture && !(textures[i].first == k)) i = (i + 1) & mask;
        if (!textures[i].first.texture) {
            textures[i].first = k;
            ++textureCount;
        }
        return textures[i].second;
    }
    std::vector<SDL_FRect> rects;
    std::vector<SDL_Vertex> regrown;  // a grown texture's batch with its v coordinates rescaled
    std::vector<int> quadIndices;  // 0,1,2,0,2,3, 4,5,6,4,6,7, ...
    Stats stats;
    uint32_t frame = 0;

    // --- Baked rectangles (software path) ------------------------------------------------------------
    // SDL's software blitter tints and stretches a texture at roughly ten times the cost of a plain
    // copy. A rectangle drawn the same way (texture region, size, colour, blend) for half a second of
    // frames is drawn from a copy made at its exact size and colour instead. Fixed-size tables: content that
    // changes every frame (particles, fades) is never baked and costs no allocation.
    struct BakeKey {
        uint64_t texture;
        uint32_t version;  // a texture changed at run time is baked afresh
        int16_t sx0, sy0, sx1, sy1, w, h;
        uint32_t rgba;
        uint8_t blend;
        bool operator==(const BakeKey&) const = default;
    };
    struct BakeSlot {
        BakeKey key{};
        uint64_t hash = 0;
        uint32_t lastFrame = 0;
        uint32_t streak = 0;  // consecutive frames seen
        int entry = -1;
    };
    struct Baked {
        SDL_Texture* texture = nullptr;
        int slot = -1;
        uint32_t lastUsed = 0;
        int area = 0;  // of the picture (w x h), which the budget counts
        int16_t w = 0, h = 0;  // the picture, in the texture's top-left corner
        int16_t tw = 0, th = 0;  // the texture: the picture's size rounded up to its size class
        uint8_t blend = 0;
    };
    // A device texture whose baked copy was dropped, kept for the next copy of its size class and
    // blend mode: SDL_CreateTexture allocates several times and a new texture's first blit once more,
    // while refilling a kept one allocates nothing.
    struct Spare {
        SDL_Texture* texture = nullptr;
        int16_t tw = 0, th = 0;
        uint8_t blend = 0;
        uint32_t since = 0;
    };
    static constexpr int kSlots = 1024, kProbe = 8, kEntries = 96, kMaxSide = 256, kMinArea = 256;
    static constexpr uint32_t kSteadyFrames = 30;  // half a second at 60 frames per second
    static constexpr int kAreaBudget = 2 << 20;  // texels held in baked copies at most (8 MB)
    static constexpr int kSpares = 48, kSpareBudget = 512 << 10;  // texels kept aside at most (2 MB)
    BakeSlot slots[kSlots];
    Baked baked[kEntries];
    int bakedArea = 0;
    Spare spares[kSpares];
    int spareArea = 0;
    std::vector<uint32_t> bakePixels;

    ~Impl() {
        for (int i = 0; i < kEntries; ++i)
            if (baked[i].texture) SDL_DestroyTexture(baked[i].texture);
        for (const Spare& sp : spares)
            if (sp.texture) SDL_DestroyTexture(sp.texture);
        for (auto& [t, u] : textures)
            if (u.texture) SDL_DestroyTexture(u.texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    static SDL_BlendMode ModeFor(BlendMode blend, bool translucent) {
        return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
               : blend == BlendMode::Opaque ? SDL_BLENDMODE_NONE
               : translucent                ? SDL_BLENDMODE_BLEND
                                            : SDL_BLENDMODE_NONE;
    }
    // Which device copy of a texture a batch draws from (see Key).
    uint8_t SlotFor(SDL_BlendMode mode, uint8_t variant) const {
        return software ? static_cast<uint8_t>(variant | (mode == SDL_BLENDMODE_NONE ? 0 : mode == SDL_BLENDMODE_ADD ? 16 : 8)) : 0;
    }

    SDL_Texture* Upload(const Texture& t, uint8_t slot = 0) {
        Uploaded& u = UploadSlot(Key{&t, slot});
        if (u.texture && u.id == t.id() && u.version == t.version()) return u.texture;
        // Another texture at the same address, or this one grown (glyph pages do): a new device copy.
        if (u.texture && (u.id != t.id() || u.width != t.width() || u.height != t.height())) {
            SDL_DestroyTexture(u.texture);
            u.texture = nullptr;
        }
        if (!u.texture) {
            u.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, t.width(), t.height());
            if (!u.texture) {
                Log::Error("render: cannot create a {}x{} texture for \"{}\": {}", t.width(), t.height(), t.name(), SDL_GetError());
                return nullptr;
            }
            // SDL's software blitter filters linearly through a slow path that allocates on every scaled
            // copy; headless pictures sample the nearest texel instead.
            const bool linear = t.filter() == Texture::Filter::Linear && !software;
            SDL_SetTextureScaleMode(u.texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
        SDL_UpdateTexture(u.texture, nullptr, t.pixels().data(), t.width() * 4);
        u.id = t.id();
        u.version = t.version();
        u.width = t.width();
        u.height = t.height();
        ++stats.textureUploads;
        return u.texture;
    }

    // The surface the software renderer draws into (the headless picture or the window's), when its
    // pixels can be written directly: 32 bits per pixel and no lock needed.
    SDL_Surface* DirectTarget() const {
        if (!software) return nullptr;
        SDL_Surface* s = surface ? surface : (window ? SDL_GetWindowSurface(window) : nullptr);
        if (!s || s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return nullptr;
        return s;
    }

    // The target's pixels that drawing may touch: all of it, or the clip rectangle's part of it.
    struct PixelBox {
        int x0, y0, x1, y1;
    };
    static PixelBox ClipBox(const SDL_Surface* target, const ClipRect* clip) {
        PixelBox b{0, 0, target->w, target->h};
        if (clip) b = {std::max(b.x0, clip->x), std::max(b.y0, clip->y), std::min(b.x1, clip->x + clip->w), std::min(b.y1, clip->y + clip->h)};
        return b;
    }

    // Opaque rectangles written straight into the software target. SDL costs about a microsecond of
    // bookkeeping per fill call, and shaded meshes come as thousands of small rectangles of changing
    // colour, so it would spend more on the calls than on the pixels. Queued SDL drawing is finished
    // first, so the order of the frame is kept.
    void FillRectsDirect(SDL_Surface* target, const SDL_Vertex* v, uint32_t count, const ClipRect* clip) {
        SDL_RenderFlush(renderer);
        const auto [cx0, cy0, cx1, cy1] = ClipBox(target, clip);
        auto* pixels = static_cast<uint8_t*>(target->pixels);
        const SDL_PixelFormat* f = target->format;
        // SDL_MapRGBA's own arithmetic for formats without a palette, without a call per colour.
        auto map = [f](SDL_Color c) -> uint32_t {
            if (f->palette) return SDL_MapRGBA(f, c.r, c.g, c.b, c.a);
            return static_cast<uint32_t>(c.r >> f->Rloss) << f->Rshift | static_cast<uint32_t>(c.g >> f->Gloss) << f->Gshift |
                   static_cast<uint32_t>(c.b >> f->Bloss) << f->Bshift | (static_cast<uint32_t>(c.a >> f->Aloss) << f->Ashift & f->Amask);
        };
        SDL_Color last = v[0].color;
        uint32_t value = map(last);
        for (uint32_t i = 0; i + 3 < count; i += 4) {
            const SDL_Color c = v[i].color;
            if (c.r != last.r || c.g != last.g || c.b != last.b || c.a != last.a) {
                last = c;
                value = map(c);
            }
            // Whole-pixel corners, truncated as SDL truncates them.
            const int x0 = std::max(cx0, static_cast<int>(v[i].position.x)), y0 = std::max(cy0, static_cast<int>(v[i].position.y));
            const int x1 = std::min(cx1, static_cast<int>(v[i + 2].position.x)), y1 = std::min(cy1, static_cast<int>(v[i + 2].position.y));
            if (x1 <= x0) continue;
            for (int y = y0; y < y1; ++y) FillRow(reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * target->pitch) + x0, x1 - x0, value);
        }
    }

    // n pixels set to one value, four at a time where the machine has SSE2.
    static void FillRow(uint32_t* row, int n, uint32_t value) {
        int x = 0;
#ifdef __SSE2__
        const __m128i four = _mm_set1_epi32(static_cast<int>(value));
        for (; x + 4 <= n; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), four);
#endif
        for (; x < n; ++x) row[x] = value;
    }

    // Translucent rectangles with whole-pixel corners blended straight into an ARGB8888 or XRGB8888
    // target, with SDL's own arithmetic (colour premultiplied by alpha, then c + dst * (255 - a) / 255
    // per channel): a full-screen fade costs SDL a few milliseconds through its per-pixel blend.
    // False, with nothing drawn, for anything else (SDL draws those).
    bool BlendRectsDirect(SDL_Surface* target, const SDL_Vertex* v, uint32_t count, const ClipRect* clip) {
        const Uint32 format = target->format->format;
        if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
        for (uint32_t i = 0; i + 3 < count; i += 4) {
            const SDL_FPoint a = v[i].position, b = v[i + 2].position;
            if (a.x != std::floor(a.x) || a.y != std::floor(a.y) || b.x != std::floor(b.x) || b.y != std::floor(b.y) || !(b.x > a.x) ||
                !(b.y > a.y))
                return false;
        }
        SDL_RenderFlush(renderer);
        const bool withAlpha = format == SDL_PIXELFORMAT_ARGB8888;
        const auto [cx0, cy0, cx1, cy1] = ClipBox(target, clip);
        auto* pixels = static_cast<uint8_t*>(target->pixels);
        // x / 255 for 0 <= x <= 255 * 255, for two 16-bit lanes at once (red and blue, alpha and green).
        auto div255 = [](uint32_t x) { return ((x + 0x00010001u + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu; };
        for (uint32_t i = 0; i + 3 < count; i += 4) {
            const SDL_Color c = v[i].color;
            const uint32_t alpha = c.a, inva = 255 - alpha;
            const uint32_t srcRb = (c.r * alpha / 255) << 16 | (c.b * alpha / 255);
            const uint32_t srcAg = (withAlpha ? alpha << 16 : 0) | (c.g * alpha / 255);
            const uint32_t keepAg = withAlpha ? 0x00ff00ffu : 0x000000ffu;  // SDL leaves XRGB's top byte 0
            const int x0 = std::max(cx0, static_cast<int>(v[i].position.x)), y0 = std::max(cy0, static_cast<int>(v[i].position.y));
            const int x1 = std::min(cx1, static_cast<int>(v[i + 2].position.x)), y1 = std::min(cy1, static_cast<int>(v[i + 2].position.y));
#ifdef __SSE2__
            // Four pixels at a time in 16-bit lanes, the same arithmetic.
            const __m128i inv16 = _mm_set1_epi16(static_cast<short>(inva)), one16 = _mm_set1_epi16(1), zero = _mm_setzero_si128();
            const uint32_t src = srcRb | srcAg << 8;
            const __m128i src16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(src)), zero);
            const __m128i keep = _mm_set1_epi32(withAlpha ? -1 : 0x00ffffff);
            auto blend4 = [&](__m128i d) {
                auto half = [&](__m128i x) {
                    x = _mm_mullo_epi16(x, inv16);
                    x = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one16), _mm_srli_epi16(x, 8)), 8);
                    return _mm_add_epi16(x, src16);
                };
                return _mm_and_si128(_mm_packus_epi16(half(_mm_unpacklo_epi8(d, zero)), half(_mm_unpackhi_epi8(d, zero))), keep);
            };
#endif
            for (int y = y0; y < y1; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * target->pitch);
                int x = x0;
#ifdef __SSE2__
                for (; x + 4 <= x1; x += 4) {
                    auto* at = reinterpret_cast<__m128i*>(row + x);
                    _mm_storeu_si128(at, blend4(_mm_loadu_si128(at)));
                }
#endif
                for (; x < x1; ++x) {
                    const uint32_t d = row[x];
                    const uint32_t rb = div255((d & 0x00ff00ffu) * inva) + srcRb;
                    const uint32_t ag = (div255(((d >> 8) & 0x00ff00ffu) * inva) & keepAg) + srcAg;
                    row[x] = rb | ag << 8;
                }
            }
        }
        return true;
    }

    void FillRects(const SDL_Vertex* v, uint32_t count) {
        rects.clear();
        SDL_Color current = v[0].color;
        auto flush = [&] {
            if (rects.empty()) return;
            SDL_SetRenderDrawColor(renderer, current.r, current.g, current.b, current.a);
            SDL_RenderFillRectsF(renderer, rects.data(), static_cast<int>(rects.size()));
            rects.clear();
        };
        for (uint32_t i = 0; i + 3 < count; i += 4) {
            const SDL_Color c = v[i].color;
            // SDL copies more than 7 rectangles into a heap buffer; smaller runs stay on its stack.
            if (c.r != current.r || c.g != current.g || c.b != current.b || c.a != current.a || rects.size() == 7) {
                flush();
                current = c;
            }
            const SDL_FPoint a = v[i].position, b = v[i + 2].position;
            rects.push_back({a.x, a.y, b.x - a.x, b.y - a.y});
        }
        flush();
    }

    static uint64_t Hash(const BakeKey& k) {
        uint64_t h = (k.texture * 0x9e3779b97f4a7c15ull) ^ k.version;
        const int16_t parts[] = {k.sx0, k.sy0, k.sx1, k.sy1, k.w, k.h};
        for (int16_t p : parts) h = (h ^ static_cast<uint16_t>(p)) * 0x100000001b3ull;
        h = (h ^ k.rgba) * 0x100000001b3ull;
        return (h ^ k.blend) * 0x100000001b3ull;
    }

    // Baked copies are made in textures of a few sizes, so one dropped copy can take the next of a
    // similar size: steps of 8 texels up to 64, 16 up to 128, 32 up to 256.
    static int16_t SizeClass(int n) {
        const int step = n <= 64 ? 8 : n <= 128 ? 16 : 32;
        return static_cast<int16_t>((n + step - 1) / step * step);
    }

    void FreeBaked(int e) {
        Baked& b = baked[e];
        if (b.texture) KeepSpare(b.texture, b.tw, b.th, b.blend);
        if (b.slot >= 0) slots[b.slot].entry = -1;
        bakedArea -= b.area;
        b = Baked{};
    }

    // Keeps a dropped copy's texture for reuse; the longest kept goes when the spares are full.
    void KeepSpare(SDL_Texture* tex, int16_t tw, int16_t th, uint8_t blend) {
        const int area = tw * th;
        for (;;) {
            int open = -1, oldest = -1;
            for (int i = 0; i < kSpares; ++i) {
                if (!spares[i].texture) open = open < 0 ? i : open;
                else if (oldest < 0 || spares[i].since < spares[oldest].since) oldest = i;
            }
            if (open >= 0 && spareArea + area <= kSpareBudget) {
                spares[open] = Spare{tex, tw, th, blend, frame};
                spareArea += area;
                return;
            }
            if (oldest < 0) break;  // larger than the whole budget
            SDL_DestroyTexture(spares[oldest].texture);
            spareArea -= spares[oldest].tw * spares[oldest].th;
            spares[oldest] = Spare{};
        }
        SDL_DestroyTexture(tex);
    }

    // Spare textures for the steady rectangles of a drawn list to be baked into: one per distinct
    // rectangle (as many as the spares hold), less those already kept.
    void ReadyBakes(const DrawList& list) {
        const auto& verts = list.vertices();
        BakeKey keys[kSpares];
        int keyCount = 0;
        for (const DrawCommand& cmd : list.commands()) {
            if (!cmd.texture || cmd.hasTriangles || cmd.variant == 0 || cmd.textureHeight != cmd.texture->height()) continue;
            const SDL_BlendMode mode = ModeFor(cmd.blend, cmd.minAlpha < 255 || !cmd.texture->opaque());
            const auto* v = reinterpret_cast<const SDL_Vertex*>(verts.data() + cmd.firstVertex);
            for (uint32_t r = 0; r + 3 < cmd.vertexCount && keyCount < kSpares; r += 4) {
                BakeKey k;
                if (BakeKeyFor(*cmd.texture, v + r, mode, k) && std::find(keys, keys + keyCount, k) == keys + keyCount) keys[keyCount++] = k;
            }
        }
        for (int i = 0; i < keyCount; ++i) {
            const int16_t cw = SizeClass(keys[i].w), ch = SizeClass(keys[i].h);
            int wanted = 0, kept = 0;
            for (int j = 0; j < keyCount; ++j) wanted += SizeClass(keys[j].w) == cw && SizeClass(keys[j].h) == ch && keys[j].blend == keys[i].blend;
            for (const Spare& sp : spares) kept += sp.texture && sp.tw == cw && sp.th == ch && sp.blend == keys[i].blend;
            if (kept >= wanted) continue;
            int open = -1;
            for (int j = 0; j < kSpares && open < 0; ++j)
                if (!spares[j].texture) open = j;
            if (open < 0 || spareArea + cw * ch > kSpareBudget) return;
            SDL_Texture* tex = NewBakeTexture(cw, ch, static_cast<SDL_BlendMode>(keys[i].blend));
            if (!tex) return;
            spares[open] = Spare{tex, cw, ch, keys[i].blend, frame};
            spareArea += cw * ch;
        }
    }

    // A kept texture of this size class and blend mode (taken out of the spares), or a new one.
    SDL_Texture* TextureForBake(int16_t tw, int16_t th, SDL_BlendMode mode) {
        for (Spare& sp : spares)
            if (sp.texture && sp.tw == tw && sp.th == th && sp.blend == static_cast<uint8_t>(mode)) {
                SDL_Texture* tex = sp.texture;
                spareArea -= tw * th;
                sp = Spare{};
                return tex;
            }
        return NewBakeTexture(tw, th, mode);
    }

    SDL_Texture* NewBakeTexture(int16_t tw, int16_t th, SDL_BlendMode mode) {
        SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th);
        if (!tex) return nullptr;
        ++stats.bakeTexturesCreated;
        SDL_SetTextureBlendMode(tex, mode);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
        return tex;
    }

    // The baked copy for this rectangle, made now if it has been drawn the same way in the previous
    // frames; nullptr to draw it the ordinary way.
    // The key of a rectangle's baked copy; false when it is not one to bake (too small or large, or
    // showing no texels).
    static bool BakeKeyFor(const Texture& t, const SDL_Vertex* v, SDL_BlendMode mode, BakeKey& k) {
        const SDL_FPoint a = v[0].position, b = v[2].position;
        const float tw = static_cast<float>(t.width()), th = static_cast<float>(t.height());
        k.texture = t.id();
        k.version = t.version();
        k.sx0 = static_cast<int16_t>(v[0].tex_coord.x * tw);
        k.sy0 = static_cast<int16_t>(v[0].tex_coord.y * th);
        k.sx1 = static_cast<int16_t>(v[2].tex_coord.x * tw);
        k.sy1 = static_cast<int16_t>(v[2].tex_coord.y * th);
        k.w = static_cast<int16_t>(b.x - a.x);
        k.h = static_cast<int16_t>(b.y - a.y);
        const SDL_Color c = v[0].color;
        k.rgba = (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a;
        k.blend = static_cast<uint8_t>(mode);
        return k.w > 0 && k.h > 0 && k.w <= kMaxSide && k.h <= kMaxSide && k.w * k.h >= kMinArea && k.sx1 > k.sx0 && k.sy1 > k.sy0;
    }

    const Baked* BakedFor(const Texture& t, const SDL_Vertex* v, SDL_BlendMode mode) {
        BakeKey k;
        if (!BakeKeyFor(t, v, mode, k)) return nullptr;
        const SDL_Color c = v[0].color;
        const uint64_t h = Hash(k);
        int home = static_cast<int>(h & (kSlots - 1)), found = -1, victim = home;
        for (int i = 0; i < kProbe; ++i) {
            int at = (home + i) & (kSlots - 1);
            if (slots[at].hash == h && slots[at].key == k) {
                found = at;
                break;
            }
            if (slots[at].lastFrame < slots[victim].lastFrame) victim = at;
        }
        if (found < 0) {
            BakeSlot& sl = slots[victim];
            if (sl.entry >= 0) FreeBaked(sl.entry);
            sl = BakeSlot{k, h, frame, 1, -1};
            return nullptr;
        }
        BakeSlot& sl = slots[found];
        if (sl.lastFrame != frame) sl.streak = sl.lastFrame + 1 == frame ? sl.streak + 1 : 1;
        sl.lastFrame = frame;
        if (sl.entry >= 0) {
            baked[sl.entry].lastUsed = frame;
            return &baked[sl.entry];
        }
        if (sl.streak < kSteadyFrames) return nullptr;
        // Steady: bake it, in a free entry or the one unused for longest.
        const int area = k.w * k.h;
        int e = -1;
        for (int i = 0; i < kEntries; ++i)
            if (!baked[i].texture) {
                e = i;
                break;
            }
        if (e < 0) {
            e = 0;
            for (int i = 1; i < kEntries; ++i)
                if (baked[i].lastUsed < baked[e].lastUsed) e = i;
            if (baked[e].lastUsed + 1 >= frame) return nullptr;  // all in use: leave it
            FreeBaked(e);
        }
        while (bakedArea + area > kAreaBudget) {
            int oldest = -1;
            for (int i = 0; i < kEntries; ++i)
                if (baked[i].texture && baked[i].lastUsed + 1 < frame && (oldest < 0 || baked[i].lastUsed < baked[oldest].lastUsed)) oldest = i;
            if (oldest < 0) return nullptr;
            FreeBaked(oldest);
        }
        // Nearest texel, picked as SDL's scaling blitters do (16.16 steps starting half a step in),
        // times the colour.
        bakePixels.resize(static_cast<size_t>(area));
        const uint32_t* src = t.pixels().data();
        const uint32_t incX = (static_cast<uint32_t>(k.sx1 - k.sx0) << 16) / static_cast<uint32_t>(k.w);
        const uint32_t incY = (static_cast<uint32_t>(k.sy1 - k.sy0) << 16) / static_cast<uint32_t>(k.h);
        for (int y = 0; y < k.h; ++y) {
            const int sy = std::min(t.height() - 1, k.sy0 + static_cast<int>((incY / 2 + incY * static_cast<uint32_t>(y)) >> 16));
            for (int x = 0; x < k.w; ++x) {
                const int sx = std::min(t.width() - 1, k.sx0 + static_cast<int>((incX / 2 + incX * static_cast<uint32_t>(x)) >> 16));
                const uint32_t p = src[static_cast<size_t>(sy) * t.width() + sx];
                const uint32_t pa = (p >> 24) * c.a / 255, pr = ((p >> 16) & 0xff) * c.r / 255;
                const uint32_t pg = ((p >> 8) & 0xff) * c.g / 255, pb = (p & 0xff) * c.b / 255;
                bakePixels[static_cast<size_t>(y) * k.w + x] = (pa << 24) | (pr << 16) | (pg << 8) | pb;
            }
        }
        const int16_t cw = SizeClass(k.w), ch = SizeClass(k.h);
        SDL_Texture* tex = TextureForBake(cw, ch, mode);
        if (!tex) return nullptr;
        const SDL_Rect picture{0, 0, k.w, k.h};
        SDL_UpdateTexture(tex, &picture, bakePixels.data(), k.w * 4);
        baked[e] = Baked{tex, found, frame, area, k.w, k.h, cw, ch, static_cast<uint8_t>(mode)};
        bakedArea += area;
        sl.entry = e;
        return &baked[e];
    }

    // Textured rectangles of one batch, each drawn from its baked copy where there is one; the others
    // go to SDL in runs.
    void DrawTexturedRects(const Texture& t, SDL_Texture* tex, const SDL_Vertex* v, uint32_t count, SDL_BlendMode mode) {
        const uint32_t rectCount = count / 4;
        if (quadIndices.size() < rectCount * 6) {
            // Twice as many as asked for, in one block: the table is made in the load's draw and then
            // seldom grows.
            quadIndices.reserve(static_cast<size_t>(rectCount) * 12);
            for (uint32_t q = static_cast<uint32_t>(quadIndices.size() / 6); q < 2 * rectCount; ++q) {
                const int b = static_cast<int>(q * 4);
                quadIndices.insert(quadIndices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
            }
        }
        uint32_t runStart = 0;
        auto flushRun = [&](uint32_t end) {
            if (end > runStart)
                SDL_RenderGeometry(renderer, tex, v + runStart * 4, static_cast<int>((end - runStart) * 4), quadIndices.data(),
                                   static_cast<int>((end - runStart) * 6));
        };
        for (uint32_t r = 0; r < rectCount; ++r) {
            const Baked* bk = BakedFor(t, v + r * 4, mode);
            if (!bk) continue;
            flushRun(r);
            runStart = r + 1;
            const SDL_FPoint a = v[r * 4].position, b = v[r * 4 + 2].position;
            const SDL_FRect dst{a.x, a.y, b.x - a.x, b.y - a.y};
            const SDL_Rect src{0, 0, bk->w, bk->h};
            SDL_RenderCopyF(renderer, bk->texture, &src, &dst);
        }
        flushRun(rectCount);
    }

    void RefreshSize() {
        if (renderer) SDL_GetRendererOutputSize(renderer, &width, &height);
    }
};

Display::Display() : impl_(std::make_unique<Impl>()) {}
Display::~Display() = default;

std::unique_ptr<Display> Display::OpenWindow(const WindowOptions& o) {
    std::unique_ptr<Display> d(new Display());
    Impl& m = *d->impl_;
#ifndef __EMSCRIPTEN__
    // The game takes no typed text, yet SDL's X11 keyboard opens an input method, for which Xlib reads
    // the locale's whole compose table (5,700 lines in UTF-8 locales): a fifth of the work to the first
    // menu frame. An empty table stands in, unless the player names one. Text input would need it back.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    m.videoInit = true;
#ifndef __EMSCRIPTEN__
    // Without an X11 or Wayland display SDL falls back to a driver that draws where nobody sees: the
    // game would run on unseen. Said and stopped, unless SDL_VIDEODRIVER chose that driver.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") && !std::getenv("SDL_VIDEODRIVER"))
        throw std::runtime_error("no display to open a window on (SDL found no X11 or Wayland display: is DISPLAY set?); "
                                 "--headless runs the game without a window");
#endif
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!m.window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(m.window, 320, 180);
    m.fullscreen = o.fullscreen;
    const bool software = o.renderer == Renderer::Software || (o.renderer == Renderer::Auto && !HasGpuDevice());
    if (!software) {
        const Uint32 rflags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        m.renderer = SDL_CreateRenderer(m.window, -1, rflags);
        if (!m.renderer) Log::Warning("render: no accelerated renderer ({}), drawing in software", SDL_GetError());
        if (m.renderer && o.renderer == Renderer::Auto) {
            if (const std::string gl = OpenGlRenderer(m.renderer); IsSoftwareRasteriser(gl)) {
                Log::Info("render: OpenGL is the software rasteriser \"{}\"; drawing with the software path", gl);
                SDL_DestroyRenderer(m.renderer);
                m.renderer = nullptr;
            }
        }
    }
    if (!m.renderer) {
        // Present through the window system's own framebuffer (shared memory on X11): by default SDL
        // shows a software renderer's frames through an OpenGL texture, which loads the very GL stack
        // (and on a machine without a GPU, its rasteriser) that drawing in software is meant to avoid.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!m.renderer) throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
    SDL_RendererInfo info;
    m.software = SDL_GetRendererInfo(m.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    m.RefreshSize();
    Log::Info("render: window {}x{} pixels, renderer {}", m.width, m.height, d->rendererName());
    return d;
}

std::unique_ptr<Display> Display::OpenHeadless(int width, int height) {
    std::unique_ptr<Display> d(new Display());
    Impl& m = *d->impl_;
    m.surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!m.surface) throw std::runtime_error(std::string("cannot create a headless surface: ") + SDL_GetError());
    m.renderer = SDL_CreateSoftwareRenderer(m.surface);
    if (!m.renderer) throw std::runtime_error(std::string("cannot create a software renderer: ") + SDL_GetError());
    m.software = true;
    m.width = m.surface->w;
    m.height = m.surface->h;
    return d;
}

bool Display::headless() const { return impl_->window == nullptr; }
int Display::width() const { return impl_->width; }
int Display::height() const { return impl_->height; }
uint32_t Display::windowId() const { return impl_->window ? SDL_GetWindowID(impl_->window) : 0; }
bool Display::fullscreen() const {
    return impl_->window ? (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0 : impl_->fullscreen;
}

bool Display::windowedSize(int& width, int& height) const {
    if (!impl_->window || fullscreen()) return false;
    SDL_GetWindowSize(impl_->window, &width, &height);
    return width > 0 && height > 0;
}

void Display::ToggleFullscreen() {
    if (!impl_->window) return;
    impl_->fullscreen = (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) == 0;
    SDL_SetWindowFullscreen(impl_->window, impl_->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

std::string Display::rendererName() const {
    SDL_RendererInfo info;
    if (impl_->renderer && SDL_GetRendererInfo(impl_->renderer, &info) == 0) return info.name;
    return "none";
}

const Display::Stats& Display::stats() const { return impl_->stats; }

void Display::BeginFrame(const Color& clear) {
    Impl& m = *impl_;
    m.RefreshSize();
    m.stats = Stats{};
    Rgba8 c = Rgba8::From(clear);
    SDL_RenderSetClipRect(m.renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m.renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(m.renderer);
}

void Display::Submit(const DrawList& list) {
    Impl& m = *impl_;
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    bool clipOn = false;
    for (const DrawCommand& cmd : list.commands()) {
        if (cmd.indexCount == 0) continue;
        const bool translucent = cmd.minAlpha < 255 || (cmd.texture && !cmd.texture->opaque());
        const SDL_BlendMode mode = Impl::ModeFor(cmd.blend, translucent);
        const uint8_t slot = m.SlotFor(mode, cmd.variant);
        SDL_Texture* tex = cmd.texture ? m.Upload(*cmd.texture, slot) : nullptr;
        if (cmd.texture && !tex) continue;
        // SDL's software renderer allocates for every blended untextured triangle; a white texture
        // takes its allocation-free path instead.
        if (!tex && mode != SDL_BLENDMODE_NONE && cmd.hasTriangles) tex = m.Upload(TextureGenerator::White(), slot);
        if (tex) SDL_SetTextureBlendMode(tex, mode);
        else SDL_SetRenderDrawBlendMode(m.renderer, mode);
        if (cmd.clipped) {
            SDL_Rect r{cmd.clip.x, cmd.clip.y, cmd.clip.w, cmd.clip.h};
            SDL_RenderSetClipRect(m.renderer, &r);
            clipOn = true;
        } else if (clipOn) {
            SDL_RenderSetClipRect(m.renderer, nullptr);
            clipOn = false;
        }
        const SDL_Vertex* v = reinterpret_cast<const SDL_Vertex*>(verts.data() + cmd.firstVertex);
        if (cmd.texture && cmd.textureHeight != cmd.texture->height()) {
            // Grown since these v coordinates were made (text drawn before a later text added glyphs).
            const float k = static_cast<float>(cmd.textureHeight) / static_cast<float>(cmd.texture->height());
            m.regrown.assign(v, v + cmd.vertexCount);
            for (SDL_Vertex& r : m.regrown) r.tex_coord.y *= k;
            v = m.regrown.data();
        }
        if (!tex && !cmd.hasTriangles) {
            // Plain rectangles only (four vertices each): SDL fills these far faster as rectangles than
            // through its geometry path. Runs of one colour go in one call.
            SDL_Surface* direct = mode == SDL_BLENDMODE_NONE || mode == SDL_BLENDMODE_BLEND ? m.DirectTarget() : nullptr;
            const ClipRect* clip = cmd.clipped ? &cmd.clip : nullptr;
            if (direct && mode == SDL_BLENDMODE_NONE) m.FillRectsDirect(direct, v, cmd.vertexCount, clip);
            else if (!direct || !m.BlendRectsDirect(direct, v, cmd.vertexCount, clip)) m.FillRects(v, cmd.vertexCount);
        } else if (m.software && cmd.texture && !cmd.hasTriangles && cmd.variant != 0) {
            m.DrawTexturedRects(*cmd.texture, tex, v, cmd.vertexCount, mode);
        } else if (SDL_RenderGeometry(m.renderer, tex, v, static_cast<int>(cmd.vertexCount), idx.data() + cmd.firstIndex,
                               static_cast<int>(cmd.indexCount)) != 0) {
            static int reported = 0;
            if (reported++ < 5) Log::Error("render: draw call failed: {}", SDL_GetError());
        }
        ++m.stats.drawCalls;
        m.stats.vertices += static_cast<int>(cmd.vertexCount);
        m.stats.indices += static_cast<int>(cmd.indexCount);
    }
    if (clipOn) SDL_RenderSetClipRect(m.renderer, nullptr);
}

void Display::Ready(const Texture& texture, BlendMode blend, uint8_t variant) {
    Impl& m = *impl_;
    const bool translucent = (variant & DrawCommand::kFaded) || !texture.opaque();
    m.Upload(texture, m.SlotFor(Impl::ModeFor(blend, translucent), variant));
}

void Display::ReadyBakes(const DrawList& list) {
    if (impl_->software) impl_->ReadyBakes(list);
}

bool Display::ReadPixels(std::vector<uint32_t>& argb) {
    Impl& m = *impl_;
    argb.resize(static_cast<size_t>(m.width) * m.height);
    if (SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), m.width * 4) != 0) {
        Log::Error("render: cannot read the frame back: {}", SDL_GetError());
        return false;
    }
    return true;
}

void Display::Present() {
    SDL_RenderPresent(impl_->renderer);
    ++impl_->frame;
}

}  // namespace engine
