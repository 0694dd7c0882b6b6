// The storage backend: nothing to do on disk; a mirror to IndexedDB in the browser.
#include "engine/services/Storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace rw::storage {

void Persist() {
#ifdef __EMSCRIPTEN__
  // The page's pre-run code mounts the folder and queues the copies (web/pre.js).
  EM_ASM({
    if (Module.rwPersist) Module.rwPersist();
  });
#endif
}

}  // namespace rw::storage
