# Shared compile settings and the small helpers every module's CMakeLists uses.

# -Wrestrict gives false positives inside libstdc++'s string code at -O2 on g++ 12.
set(RW_WARNINGS -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND RW_WARNINGS -Wno-restrict)
endif()
if(RW_WERROR)
  list(APPEND RW_WARNINGS -Werror)
endif()

if(RW_SANITIZE)
  # The sanitizers' instrumentation makes g++ 12 see uninitialised reads inside libstdc++
  # (std::regex, std::function) that are not there.
  list(APPEND RW_WARNINGS -Wno-maybe-uninitialized)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Our own libraries register component types and systems from static initialisers. They are
# shared libraries, so every registration runs when the program loads. The browser has no shared
# libraries: there they are static and the game links them whole (cmake/Web.cmake).
if(EMSCRIPTEN)
  set(RW_MODULE_KIND STATIC)
else()
  set(RW_MODULE_KIND SHARED)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_link_options(-Wl,--no-as-needed)
  set(CMAKE_INSTALL_RPATH "$ORIGIN/../lib/rungway")
endif()

# rw_module(NAME SOURCES... DEPS ...): a library for one engine or game module.
function(rw_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} ${RW_MODULE_KIND} ${M_SOURCES})
  set_property(GLOBAL APPEND PROPERTY RW_MODULES ${name})
  install(TARGETS ${name} LIBRARY DESTINATION lib/rungway)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${RW_WARNINGS})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
endfunction()

# rw_test(NAME SOURCES... DEPS ...): one GoogleTest binary, its cases registered with ctest.
# Parameter values stay out of the case names: printed as raw bytes, they made names hundreds of
# characters long.
function(rw_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${RW_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    RW_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    RW_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name}
    NO_PRETTY_VALUES
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;RW_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# rw_bench(NAME SOURCES... DEPS ...): one Google Benchmark program.
function(rw_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_compile_options(${name} PRIVATE ${RW_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark)
  # The allocation counter replaces operator new with malloc/free on purpose.
  target_compile_options(${name} PRIVATE -Wno-mismatched-new-delete)
  target_compile_definitions(${name} PRIVATE RW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# rw_executable(NAME SOURCES... DEPS ...): a program (the game, tools).
function(rw_executable name)
  cmake_parse_arguments(E "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${E_SOURCES})
  target_compile_options(${name} PRIVATE ${RW_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${E_DEPS})
  target_compile_definitions(${name} PRIVATE RW_SOURCE_DIR="${PROJECT_SOURCE_DIR}" RW_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt.
# RW_ONLY (a list of folders such as "engine/core;tests/engine/core") limits a build to those
# folders and the folders on the way to them, which keeps one module buildable while another is
# being edited.
set(RW_ONLY "" CACHE STRING "Only add these module folders (empty: all)")
set(RW_SKIP "" CACHE STRING "Leave out these module folders")
function(rw_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${child})
    if(rel IN_LIST RW_SKIP)
      continue()
    endif()
    if(RW_ONLY)
      set(wanted OFF)
      foreach(only ${RW_ONLY})
        string(FIND "${only}/" "${rel}/" at)
        if(at EQUAL 0)
          set(wanted ON)
        endif()
      endforeach()
      if(NOT wanted)
        continue()
      endif()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
