/*
 * Builds textures in memory, from a JSON description or through generators called directly.
 * FromJson reads the common fields, creates the texture, then reads the fields of the given type
 * and hands over to the matching generator, which overwrites the pixels and calls Touch. The
 * readers report bad values through Fail with the place and key, and the code after such a call
 * relies on Fail not returning. The built-in textures at the end are made on their first call and
 * shared by reference from then on.
 */
#include "engine/render/TextureGenerator.h"

#include <algorithm>
#include <cmath>
#include <vector>


#include "engine/render/JsonRead.h"

namespace engine {

namespace {

using jsonread::Fail;

Color ReadColor(const JsonValue& v, const std::string& where, const std::string& key) {
    if (!v.IsArray() || v.size() < 3 || v.size() > 4)
        Fail(where, key + ": expected a colour [r, g, b] or [r, g, b, a] on a 0..1 scale");
    // Alpha stays 1 when the list has three entries. Values outside 0..1 are accepted here and
    // clamped later by Texture::Pack.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].IsNumber()) Fail(where, key + ": colour components must be numbers");
        c[i] = static_cast<float>(v[i].Double());
    }
    return {c[0], c[1], c[2], c[3]};
}

// minCount guards the generators: Stripes takes a remainder by the number of colours, and Gradient
// needs two stops to form a segment.
std::vector<Color> ReadColors(const JsonValue& d, const std::string& where, size_t minCount) {
    const JsonValue* it = d.Find("colors");
    if (!it || !it->IsArray() || it->size() < minCount)
        Fail(where, "\"colors\": expected a list of at least " + std::to_string(minCount) + " colours");
    std::vector<Color> out;
    for (size_t i = 0; i < it->size(); ++i) out.push_back(ReadColor((*it)[i], where, "colors[" + std::to_string(i) + "]"));
    return out;
}

int ReadInt(const JsonValue& d, const char* key, int fallback, int min, int max, const std::string& where) {
    const JsonValue* it = d.Find(key);
    // The fallback skips the range check, so callers must pass one that lies within min..max.
    if (!it) return fallback;
    const int v = jsonread::ReadInt(*it, where + ": \"" + key + "\"");
    if (v < min || v > max)
        Fail(where, std::string("\"") + key + "\": " + std::to_string(v) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
    return v;
}

float ReadFloat(const JsonValue& d, const char* key, float fallback, const std::string& where) {
    const JsonValue* it = d.Find(key);
    return it ? jsonread::ReadFloat(*it, where + ": \"" + key + "\"") : fallback;
}

std::string ReadString(const JsonValue& d, const char* key, const char* fallback, const std::string& where) {
    const JsonValue* it = d.Find(key);
    if (!it) return fallback;
    if (!it->IsString()) Fail(where, std::string("\"") + key + "\": expected a string");
    return std::string(it->String());
}

TextureGenerator::Direction ReadDirection(const JsonValue& d, const std::string& where, bool allowRadial, bool allowDiagonal) {
    std::string s = ReadString(d, "direction", "vertical", where);
    if (s == "vertical") return TextureGenerator::Direction::Vertical;
    if (s == "horizontal") return TextureGenerator::Direction::Horizontal;
    if (s == "diagonal" && allowDiagonal) return TextureGenerator::Direction::Diagonal;
    if (s == "radial" && allowRadial) return TextureGenerator::Direction::Radial;
    // Diagonal and radial also end up here when the caller does not allow them, and the message
    // lists just the values allowed.
    Fail(where, "\"direction\": unknown value \"" + s + "\" (expected vertical, horizontal" +
                    (allowDiagonal ? ", diagonal" : "") + (allowRadial ? ", radial" : "") + ")");
}

// Integer hash for lattice values (deterministic on every platform).
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so overflow here is intended. The shifts then carry
    // high bits down, which matters because Noise uses just the low 16 bits.
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Maps 0..1 onto itself with zero slope at both ends, so noise cells join without visible creases;
// 0.25 gives 0.15625.
float Smooth(float t) { return t * t * (3 - 2 * t); }

}  // namespace

std::unique_ptr<Texture> TextureGenerator::FromJson(const JsonValue& d, const std::string& whereIn) {
    if (!d.IsObject()) Fail(whereIn, "expected a texture description object");
    std::string name = ReadString(d, "name", "", whereIn);
    std::string where = whereIn + (name.empty() ? "" : ": texture \"" + name + "\"");
    std::string type = ReadString(d, "type", "", where);
    int w = ReadInt(d, "width", 64, 1, 4096, where);
    // A missing height takes the width just read, so a description with one size gives a square.
    int h = ReadInt(d, "height", w, 1, 4096, where);
    std::string wrap = ReadString(d, "wrap", "repeat", where);
    if (wrap != "repeat" && wrap != "clamp") Fail(where, "\"wrap\": expected \"repeat\" or \"clamp\", not \"" + wrap + "\"");
    std::string filter = ReadString(d, "filter", "linear", where);
    if (filter != "linear" && filter != "nearest") Fail(where, "\"filter\": expected \"linear\" or \"nearest\", not \"" + filter + "\"");
    auto t = std::make_unique<Texture>(name, w, h, wrap == "repeat" ? Texture::Wrap::Repeat : Texture::Wrap::Clamp,
                                       filter == "linear" ? Texture::Filter::Linear : Texture::Filter::Nearest);
    if (type == "solid") {
        const JsonValue* it = d.Find("color");
        if (!it) Fail(where, "\"color\" is missing");
        Solid(*t, ReadColor(*it, where, "color"));
    } else if (type == "stripes") {
        auto colors = ReadColors(d, where, 1);
        Stripes(*t, colors, ReadInt(d, "count", 2, 1, 4096, where), ReadDirection(d, where, false, true));
    } else if (type == "checker") {
        auto colors = ReadColors(d, where, 2);
        Checker(*t, colors[0], colors[1], ReadInt(d, "cells", 2, 1, 4096, where));
    } else if (type == "noise") {
        auto colors = ReadColors(d, where, 2);
        Noise(*t, colors[0], colors[1], ReadInt(d, "cells", 8, 1, 1024, where), ReadInt(d, "octaves", 3, 1, 8, where),
              ReadFloat(d, "persistence", 0.5f, where), static_cast<uint32_t>(ReadInt(d, "seed", 1, 0, 1 << 30, where)));
    } else if (type == "gradient") {
        auto colors = ReadColors(d, where, 2);
        Gradient(*t, colors, ReadDirection(d, where, true, false));
    } else if (type == "circle") {
        const JsonValue* it = d.Find("color");
        // Unlike for a solid texture, the colour may be left out here.
        Circle(*t, !it ? Color::White() : ReadColor(*it, where, "color"), ReadFloat(d, "softness", 0.05f, where));
    } else {
        Fail(where, "\"type\": unknown texture type \"" + type + "\" (expected solid, stripes, checker, noise, gradient or circle)");
    }
    t->Touch();
    return t;
}

void TextureGenerator::Solid(Texture& t, const Color& c) {
    std::fill(t.MutablePixels(), t.MutablePixels() + t.pixels().size(), Texture::Pack(c));
    t.Touch();
}

void TextureGenerator::Stripes(Texture& t, std::span<const Color> colors, int count, Direction direction) {
    const int w = t.width(), h = t.height();
    uint32_t* px = t.MutablePixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            // The direction names how the stripes run, so vertical ones vary along x. Gradient
            // differs: there it names the axis along which the colour changes. The diagonal sum
            // reaches almost 2 and is wrapped back to 0..1.
            float s = direction == Direction::Vertical ? u : direction == Direction::Horizontal ? v : std::fmod(u + v, 1.0f);
            // With count 2 and width 64, texel 31 gives s = 0.492 and stripe 0, texel 32 gives
            // 0.508 and stripe 1. The limit keeps rounding from producing an extra stripe.
            int i = std::min(count - 1, static_cast<int>(s * count));
            px[y * w + x] = Texture::Pack(colors[static_cast<size_t>(i) % colors.size()]);
        }
    t.Touch();
}

void TextureGenerator::Checker(Texture& t, const Color& a, const Color& b, int cells) {
    const int w = t.width(), h = t.height();
    uint32_t pa = Texture::Pack(a), pb = Texture::Pack(b);
    uint32_t* px = t.MutablePixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Multiplying before dividing keeps cells even when the size is no multiple of them:
            // 10 texels in 4 cells give widths 3, 2, 3 and 2.
            int cx = x * cells / w, cy = y * cells / h;
            px[y * w + x] = ((cx + cy) & 1) ? pb : pa;
        }
    t.Touch();
}

void TextureGenerator::Noise(Texture& t, const Color& low, const Color& high, int cells, int octaves, float persistence, uint32_t seed) {
    const int w = t.width(), h = t.height();
    std::vector<float> value(static_cast<size_t>(w) * h, 0.0f);
    float amplitude = 1, total = 0;
    // Each octave doubles the lattice and scales its weight by persistence. With 8 cells, 3
    // octaves and 0.5, the lattices are 8, 16 and 32 and the weights 1, 0.5 and 0.25, so total is
    // 1.75.
    for (int o = 0, n = cells; o < octaves; ++o, n *= 2, amplitude *= persistence) {
        total += amplitude;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Lattice coordinates wrap at n, so the tile repeats without a seam.
                float fx = static_cast<float>(x) * n / w, fy = static_cast<float>(y) * n / h;
                int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
                float tx = Smooth(fx - x0), ty = Smooth(fy - y0);
                auto lattice = [&](int lx, int ly) {
                    // With n = 8, the right neighbour of cell 7 is 8 % 8 = 0, the same value the
                    // left edge uses. The seed shifts per octave so that the layers do not repeat
                    // one another.
                    return (Hash(static_cast<uint32_t>(lx % n), static_cast<uint32_t>(ly % n), seed + o * 101u) & 0xffff) / 65535.0f;
                };
                float a = lattice(x0, y0), b = lattice(x0 + 1, y0), c = lattice(x0, y0 + 1), d = lattice(x0 + 1, y0 + 1);
                float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
                value[static_cast<size_t>(y) * w + x] += amplitude * (top + (bottom - top) * ty);
            }
    }
    uint32_t* px = t.MutablePixels();
    // Dividing by the summed weights brings the value back to 0..1, whatever the number of
    // octaves.
    for (size_t i = 0; i < value.size(); ++i) px[i] = Texture::Pack(Lerp(low, high, value[i] / total));
    t.Touch();
}

// Needs at least two stops, since stops.size() - 2 would wrap around for fewer. FromJson ensures
// this; direct callers must do so themselves.
void TextureGenerator::Gradient(Texture& t, std::span<const Color> stops, Direction direction) {
    const int w = t.width(), h = t.height();
    uint32_t* px = t.MutablePixels();
    const float segments = static_cast<float>(stops.size() - 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float s;
            if (direction == Direction::Horizontal) {
                // Dividing by w - 1 puts the first and last columns exactly on the end stops; a
                // single column takes the first stop instead of dividing by zero.
                s = w > 1 ? static_cast<float>(x) / (w - 1) : 0;
            } else if (direction == Direction::Radial) {
                float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
                // The distance is 1 at the middle of each side, so the corners beyond it all take
                // the last stop.
                s = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            } else {
                s = h > 1 ? static_cast<float>(y) / (h - 1) : 0;
            }
            float f = s * segments;
            // With three stops, s = 0.75 gives f = 1.5, halfway between stops 1 and 2. At s = 1, f
            // is 2 and the limit holds i at 1, so the blend ends on the last stop without reading
            // past it.
            size_t i = std::min(static_cast<size_t>(f), stops.size() - 2);
            px[y * w + x] = Texture::Pack(Lerp(stops[i], stops[i + 1], f - static_cast<float>(i)));
        }
    t.Touch();
}

void TextureGenerator::Circle(Texture& t, const Color& color, float softness) {
    const int w = t.width(), h = t.height();
    uint32_t* px = t.MutablePixels();
    // Edge width at least about one texel so the rim is anti-aliased.
    float edge = std::max(softness, 1.5f / std::min(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Both axes are scaled to -1..1 separately, so a texture that is not square gets an
            // ellipse touching its sides.
            float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // The fade lies inside the rim: with edge 0.02, r = 0.99 gives half alpha and r = 1
            // gives none.
            float a = std::clamp((1 - r) / edge, 0.0f, 1.0f);
            Color c = color;
            // Just the alpha falls off. Transparent texels keep the colour, so filtering across
            // the rim does not mix in black.
            c.a *= a;
            px[y * w + x] = Texture::Pack(c);
        }
    t.Touch();
}

const Texture& TextureGenerator::White() {
    static const Texture t = [] {
        Texture w("White", 4, 4, Texture::Wrap::Clamp, Texture::Filter::Nearest);
        Solid(w, Color::White());
        return w;
    }();
    return t;
}

const Texture& TextureGenerator::Disc() {
    static const Texture t = [] {
        Texture d("Disc", 128, 128, Texture::Wrap::Clamp, Texture::Filter::Linear);
        // At 128 texels the minimum edge is 1.5 / 128, about 0.012, so the softness of 0.02 is
        // what applies.
        Circle(d, Color::White(), 0.02f);
        return d;
    }();
    return t;
}

const Texture& TextureGenerator::Glow() {
    static const Texture t = [] {
        Texture g("Glow", 128, 128, Texture::Wrap::Clamp, Texture::Filter::Linear);
        uint32_t* px = g.MutablePixels();
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                float dx = (x + 0.5f) / 64 - 1, dy = (y + 0.5f) / 64 - 1;
                float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                // Squaring makes the light drop quickly near the centre and fade out gently:
                // halfway out, alpha is 0.25. Limiting r to 1 keeps the corners from rising again.
                float a = (1 - r) * (1 - r);
                px[y * 128 + x] = Texture::Pack({1, 1, 1, a});
            }
        g.Touch();
        return g;
    }();
    return t;
}

}  // namespace engine
