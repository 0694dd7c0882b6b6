# The browser build (emscripten, WebGL2): the libraries scripts/web builds from Debian's source
# packages, Debian's header-only libraries, and the vendored Recast/Detour, under the same target
# names the native build gets from pkg-config and CMake packages, so no module's CMakeLists changes.

set(RW_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for the web by scripts/web")
if(NOT RW_WEB_DEPS OR NOT EXISTS "${RW_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "RW_WEB_DEPS=${RW_WEB_DEPS}: no web libraries there; scripts/web builds them")
endif()

# Header-only libraries come from Debian's packages through a folder that holds only them: adding
# /usr/include itself would put the host's C library in front of emscripten's.
set(RW_WEB_HOST_INCLUDE ${PROJECT_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${RW_WEB_HOST_INCLUDE})
foreach(dir nlohmann spdlog fmt glm CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${RW_WEB_HOST_INCLUDE}/${dir} SYMBOLIC)
endforeach()

function(rw_web_target name)
  cmake_parse_arguments(T "" "" "INCLUDE;LIBS;DEFS;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${T_INCLUDE}"
    INTERFACE_COMPILE_DEFINITIONS "${T_DEFS}"
    INTERFACE_LINK_LIBRARIES "${T_LIBS}"
    INTERFACE_LINK_OPTIONS "${T_LINK}")
endfunction()

set(P ${RW_WEB_DEPS})
rw_web_target(nlohmann_json::nlohmann_json INCLUDE ${RW_WEB_HOST_INCLUDE})
rw_web_target(glm::glm INCLUDE ${RW_WEB_HOST_INCLUDE})
rw_web_target(CLI11::CLI11 INCLUDE ${RW_WEB_HOST_INCLUDE})
rw_web_target(spdlog::spdlog INCLUDE ${RW_WEB_HOST_INCLUDE} DEFS FMT_HEADER_ONLY)
rw_web_target(Threads::Threads)
rw_web_target(PkgConfig::SDL2 INCLUDE ${P}/include ${P}/include/SDL2 LIBS ${P}/lib/libSDL2.a)
rw_web_target(PkgConfig::SDL2_TTF INCLUDE ${P}/include/SDL2 LIBS ${P}/lib/libSDL2_ttf.a ${P}/lib/libfreetype.a)
rw_web_target(PkgConfig::SDL2_IMAGE INCLUDE ${P}/include/SDL2 LIBS ${P}/lib/libSDL2_image.a)
# WebGL2 through emscripten's GLES 3.0 headers: no loader.
rw_web_target(PkgConfig::EPOXY LINK -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
rw_web_target(PkgConfig::OPENAL LINK -lopenal)
rw_web_target(PkgConfig::BULLET INCLUDE ${P}/include/bullet
  LIBS ${P}/lib/libBulletSoftBody.a ${P}/lib/libBulletDynamics.a ${P}/lib/libBulletCollision.a ${P}/lib/libLinearMath.a)
add_subdirectory(${PROJECT_SOURCE_DIR}/third_party/recastnavigation ${PROJECT_BINARY_DIR}/third_party/recastnavigation)

# What libc++ 14 lacks of C++20, only for this build (see the headers).
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web/compat)
add_compile_options(-include ${PROJECT_SOURCE_DIR}/cmake/web/compat/rw_web_compat.h -Wno-deprecated-experimental-coroutine)

# Exceptions carry content errors to the driver, as natively.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
