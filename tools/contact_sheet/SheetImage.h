#pragma once
// An ARGB picture the contact sheet is assembled in: filled rectangles, screenshots pasted at a reduced
// size, and short labels in a built-in 5x7 pixel font (capitals, digits and a little punctuation; any
// other character draws as a blank), so the tool needs no font files.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tools {

class SheetImage {
public:
    /// A `width` x `height` picture filled with `argb` (0xAARRGGBB).
    SheetImage(int width, int height, uint32_t argb);

    int width() const { return width_; }
    int height() const { return height_; }
    /// The pixels, top row first, as engine::PngWriter takes them.
    std::span<const uint32_t> pixels() const { return pixels_; }
    uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    /// Fills a rectangle (clipped to the picture).
    void Fill(int x, int y, int w, int h, uint32_t argb);
    /// Pastes a `srcW` x `srcH` picture with its top-left at (x, y), shrunk by the whole factor
    /// `shrink` (each output pixel the average of a shrink x shrink block); clipped to the picture.
    void Paste(std::span<const uint32_t> src, int srcW, int srcH, int x, int y, int shrink);
    /// Draws `text` with its top-left at (x, y), each font pixel `scale` x `scale` pixels. Returns the
    /// width drawn.
    int Label(std::string_view text, int x, int y, int scale, uint32_t argb);

    /// Height of a label line at `scale`.
    static constexpr int LabelHeight(int scale) { return 7 * scale; }

private:
    int width_, height_;
    std::vector<uint32_t> pixels_;
};

}  // namespace tools
