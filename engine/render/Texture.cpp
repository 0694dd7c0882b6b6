// Image loading/saving through SDL2_image and lazy GL texture upload.
#include "engine/render/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace rw {

namespace {

// Reads the size a PNG claims before anything is decoded: a few hundred bytes may claim
// 65535 x 65535 pixels, 16 GB once decoded.
bool CheckPngHeader(const std::string& path, std::string& error) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  unsigned char head[24] = {};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": cannot read image (" + std::strerror(errno) + ")";
    return false;
  }
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (n < sizeof head || std::memcmp(head, kSignature, 8) != 0 ||
      std::memcmp(head + 12, "IHDR", 4) != 0) {
    error = path + ": not a PNG image";
    return false;
  }
  auto be32 = [](const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
  };
  const uint32_t w = be32(head + 16), h = be32(head + 20);
  if (w == 0 || h == 0 || w > uint32_t(kMaxImageSide) || h > uint32_t(kMaxImageSide)) {
    error = path + ": the image claims " + std::to_string(w) + " x " + std::to_string(h) +
            " pixels; each side must be 1 to " + std::to_string(kMaxImageSide);
    return false;
  }
  return true;
}

// Collects what the PNG encoder writes, so the file is written (and checked) in one place.
struct MemoryWriter {
  std::string bytes;
  static size_t Write(SDL_RWops* ctx, const void* ptr, size_t size, size_t num) {
    auto* self = static_cast<MemoryWriter*>(ctx->hidden.unknown.data1);
    self->bytes.append(static_cast<const char*>(ptr), size * num);
    return num;
  }
  static Sint64 Size(SDL_RWops* ctx) {
    return Sint64(static_cast<MemoryWriter*>(ctx->hidden.unknown.data1)->bytes.size());
  }
  static Sint64 Seek(SDL_RWops* ctx, Sint64, int) { return Size(ctx); }
  static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
  static int Close(SDL_RWops* ctx) {
    SDL_FreeRW(ctx);
    return 0;
  }
};

}  // namespace

bool LoadImage(const std::string& path, Image& out, std::string& error) {
  if (!CheckPngHeader(path, error)) return false;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    error = path + ": cannot read image (" + IMG_GetError() + ")";
    return false;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    error = path + ": cannot convert image to RGBA (" + SDL_GetError() + ")";
    return false;
  }
  out.width = rgba->w;
  out.height = rgba->h;
  out.pixels.resize(size_t(out.width) * out.height * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < out.height; ++y) {
    std::memcpy(out.At(0, y), static_cast<uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                size_t(out.width) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

bool SavePNG(const Image& image, const std::string& path, std::string& error) {
  if (image.Empty()) {
    error = path + ": nothing to save (empty image)";
    return false;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = path + ": cannot wrap pixels (" + SDL_GetError() + ")";
    return false;
  }
  MemoryWriter png;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    SDL_FreeSurface(surface);
    error = path + ": out of memory";
    return false;
  }
  rw->hidden.unknown.data1 = &png;
  rw->write = MemoryWriter::Write;
  rw->size = MemoryWriter::Size;
  rw->seek = MemoryWriter::Seek;
  rw->read = MemoryWriter::Read;
  rw->close = MemoryWriter::Close;
  const int rc = IMG_SavePNG_RW(surface, rw, 1);
  SDL_FreeSurface(surface);
  if (rc != 0 || png.bytes.empty()) {
    error = path + ": cannot encode PNG (" + IMG_GetError() + ")";
    return false;
  }
  // Every step of the write is checked: a full disk must not leave a short file that looks
  // like a picture.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = path + ": cannot write PNG (" + std::strerror(errno) + ")";
    return false;
  }
  bool ok = std::fwrite(png.bytes.data(), 1, png.bytes.size(), f) == png.bytes.size();
  ok = std::fflush(f) == 0 && ok;
  const int writeErrno = errno;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    error = path + ": cannot write PNG (" + std::strerror(writeErrno ? writeErrno : errno) + ")";
    // A short file is removed; a device such as /dev/full is left alone.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
    return false;
  }
  return true;
}

Texture::Texture(Image image, Filter filter, bool mipmaps)
    : image_(std::move(image)), filter_(filter), mipmaps_(mipmaps) {}

Texture::~Texture() {
  if (handle_.Valid()) glDeleteTextures(1, &handle_.id);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string& error) {
  Image image;
  if (!LoadImage(path, image, error)) return nullptr;
  auto texture = std::make_shared<Texture>(std::move(image));
  texture->path_ = path;
  return texture;
}

Texture& Texture::White() {
  static Texture white = [] {
    Image image;
    image.width = image.height = 1;
    image.pixels = {255, 255, 255, 255};
    return Texture(std::move(image), Filter::Nearest, false);
  }();
  return white;
}

void Texture::SetImage(Image image) {
  image_ = std::move(image);
  dirty_ = true;
}

Image HalfSize(const Image& image) {
  Image out;
  if (image.Empty() || image.pixels.size() < size_t(image.width) * size_t(image.height) * 4)
    return out;
  out.width = std::max(1, image.width / 2);
  out.height = std::max(1, image.height / 2);
  out.pixels.resize(size_t(out.width) * size_t(out.height) * 4);
  for (int y = 0; y < out.height; ++y) {
    const int y0 = std::min(2 * y, image.height - 1), y1 = std::min(2 * y + 1, image.height - 1);
    for (int x = 0; x < out.width; ++x) {
      const int x0 = std::min(2 * x, image.width - 1), x1 = std::min(2 * x + 1, image.width - 1);
      const uint8_t *a = image.At(x0, y0), *b = image.At(x1, y0), *c = image.At(x0, y1),
                    *d = image.At(x1, y1);
      uint8_t* o = out.At(x, y);
      for (int k = 0; k < 4; ++k) o[k] = uint8_t((a[k] + b[k] + c[k] + d[k] + 2) / 4);
    }
  }
  return out;
}

void Texture::Upload() {
  if (!handle_.Valid()) {
    handle_.id = 0;
    glGenTextures(1, &handle_.id);
    handle_.generation = GLContext::Generation();
    dirty_ = true;
  }
  if (!dirty_) return;
  glBindTexture(GL_TEXTURE_2D, handle_.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL wants the bottom row first; we flip UVs in the shaders instead of the pixels, so rows
  // stay top-first and v = 0 is the top of the image.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image_.width, image_.height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, image_.pixels.empty() ? nullptr : image_.pixels.data());
  GLint mag = filter_ == Filter::Nearest ? GL_NEAREST : GL_LINEAR;
  GLint min = mag;
  if (mipmaps_ && !image_.pixels.empty()) {
    // The smaller levels are made here rather than by the driver: a software rasteriser makes
    // them by drawing into the texture, and then treats it as a target it is drawing to for as
    // long as it keeps that pass, waiting for the whole picture so far each time a frame first
    // samples the texture.
    Image level = HalfSize(image_);
    for (int n = 1; !level.Empty(); ++n) {
      glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, level.width, level.height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, level.pixels.data());
      if (level.width == 1 && level.height == 1) break;
      level = HalfSize(level);
    }
    min = filter_ == Filter::Nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  dirty_ = false;
}

void Texture::Bind(int unit) {
  Upload();
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, handle_.id);
}

GLuint Texture::Id() {
  Upload();
  return handle_.id;
}

}  // namespace rw
