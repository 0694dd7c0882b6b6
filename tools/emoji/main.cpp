// emoji: writes the happy emoji sprites as PNG files into a folder.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/emoji/EmojiArt.h"

// Renders each face listed by Names and saves it as a PNG in the given folder, printing each path
// once written. It stops at the first failure, leaving earlier files in place. Bad usage returns
// 2, a folder or write error 1.
int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr,
                 "usage: emoji OUTPUT_DIR [SIZE]\n  writes emoji_<name>.png for each happy face\n");
    return argc < 2 ? 2 : 0;
  }
  const std::filesystem::path dir = argv[1];
  const int size = argc > 2 ? std::atoi(argv[2]) : 128;
  // Text that isn't a number reads as 0 and is refused here. The default of 128 passes, so argv[2]
  // exists whenever the message is printed.
  if (size < 8 || size > 2048) {
    std::fprintf(stderr, "emoji: size %s is outside 8 to 2048\n", argv[2]);
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "emoji: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  for (const std::string& name : rw::emoji::Names()) {
    rw::emoji::Image img = rw::emoji::Draw(name, size);
    // The surface borrows img's pixels, so img must outlive it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.size, img.size, 32,
                                                        img.size * 4, SDL_PIXELFORMAT_RGBA32);
    const std::string path = (dir / ("emoji_" + name + ".png")).string();
    const bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (s) SDL_FreeSurface(s);
    if (!ok) {
      std::fprintf(stderr, "emoji: cannot write %s: %s\n", path.c_str(), SDL_GetError());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
