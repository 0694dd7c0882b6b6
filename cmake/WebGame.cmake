# How the browser build of the game is linked and packaged: rungway.js, rungway.wasm and
# rungway.data (the content, the generated sounds and sprites, and the font) for web/index.html.

set(RW_WEB_GENERATED "" CACHE PATH "Generated content (sounds, sprites) made by the host tools")
if(NOT RW_WEB_GENERATED OR NOT EXISTS "${RW_WEB_GENERATED}/audio")
  message(FATAL_ERROR "RW_WEB_GENERATED=${RW_WEB_GENERATED}: no generated sounds there; scripts/web makes them")
endif()
set(RW_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
if(NOT EXISTS ${RW_WEB_FONT})
  message(FATAL_ERROR "${RW_WEB_FONT} is missing: run scripts/install-deps --web")
endif()

# The data file mirrors an installed game: main.cpp finds content and generated files beside
# the program, and the font at Debian's usual path.
target_link_options(rungway PRIVATE
  -O2
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,addRunDependency,removeRunDependency]
  -lidbfs.js
  "--pre-js=${PROJECT_SOURCE_DIR}/web/pre.js"
  "--preload-file=${PROJECT_SOURCE_DIR}/content@/share/rungway/content"
  "--preload-file=${RW_WEB_GENERATED}@/share/rungway/generated"
  "--preload-file=${RW_WEB_FONT}@${RW_WEB_FONT}")
# The data file is written by the link: an edited scene, template or sound must link again, or
# the page would load the content of the previous build.
file(GLOB_RECURSE RW_WEB_PACKED CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/*"
     "${RW_WEB_GENERATED}/*")
set_property(TARGET rungway APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/pre.js
                                                        ${RW_WEB_PACKED})
set_target_properties(rungway PROPERTIES SUFFIX ".js")
