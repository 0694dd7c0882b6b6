// RGBA8 images kept on the CPU and uploaded to a GL texture on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GL.h"

namespace rw {

// Rows top to bottom, four bytes per pixel.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  bool Empty() const { return width <= 0 || height <= 0; }
  const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
  uint8_t* At(int x, int y) { return &pixels[(size_t(y) * width + x) * 4]; }
};

// The largest side of an image that is loaded, in pixels (docs/content.md lists the limits).
inline constexpr int kMaxImageSide = 8192;

// Reads a PNG file; one claiming more than kMaxImageSide pixels on a side is refused unread. On
// failure returns false and sets error to a message naming the file.
bool LoadImage(const std::string& path, Image& out, std::string& error);
// Writes a PNG; returns false and sets error on failure.
bool SavePNG(const Image& image, const std::string& path, std::string& error);

// The next mipmap level down: half the size on each side (at least 1), each pixel the rounded
// mean of the 2x2 block above it (the last row or column repeats on an odd side of 1).
Image HalfSize(const Image& image);

class Texture {
 public:
  enum class Filter { Linear, Nearest };

  Texture() = default;
  explicit Texture(Image image, Filter filter = Filter::Linear, bool mipmaps = true);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  static std::shared_ptr<Texture> Load(const std::string& path, std::string& error);
  // A 1x1 white texture, the stand-in when a material has none.
  static Texture& White();

  const Image& Pixels() const { return image_; }
  int Width() const { return image_.width; }
  int Height() const { return image_.height; }
  const std::string& Path() const { return path_; }

  // Replaces the pixels; the GL copy is refreshed before the next draw.
  void SetImage(Image image);
  // Marks a sub-rectangle as changed (used by the glyph atlas, which grows in place).
  void MarkDirty() { dirty_ = true; }
  Image& MutablePixels() { return image_; }

  // Binds to a texture unit, uploading first if needed. Requires a current context.
  void Bind(int unit);
  GLuint Id();

 private:
  void Upload();

  Image image_;
  Filter filter_ = Filter::Linear;
  bool mipmaps_ = true;
  bool dirty_ = true;
  std::string path_;
  GLHandle handle_;
};

}  // namespace rw
