// Image loading/saving through SDL2_image and lazy GL texture upload.
#include "engine/render/Texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

namespace rw {

bool LoadImage(const std::string& path, Image& out, std::string& error) {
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
  int rc = IMG_SavePNG(surface, path.c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) {
    error = path + ": cannot write PNG (" + IMG_GetError() + ")";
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
  if (mipmaps_) {
    glGenerateMipmap(GL_TEXTURE_2D);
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
