# The browser build's half of CMakeLists.txt: the third-party libraries built by
# scripts/web-thirdparty.sh, the header-only ones from Debian, and emscripten's flags.
# Configure with: emcmake cmake -S . -B build-web -G Ninja (scripts/web-build.sh does it).

set(TD_WEB_DEPS "" CACHE PATH "Third-party libraries built for emscripten (scripts/web-thirdparty.sh)")
if(NOT TD_WEB_DEPS)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-thirdparty.sh
                  OUTPUT_VARIABLE _deps OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "scripts/web-thirdparty.sh failed")
  endif()
  set(TD_WEB_DEPS "${_deps}" CACHE PATH "" FORCE)
endif()

# emcc's optimizer (-O2 and up) runs on node and needs Debian's acorn.
execute_process(COMMAND sh -c "dirname \"$(dpkg -L node-acorn | grep -m1 '/acorn$')\""
                OUTPUT_VARIABLE TD_NODE_PATH OUTPUT_STRIP_TRAILING_WHITESPACE)
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=${TD_NODE_PATH}")

# Header-only libraries from Debian, seen through a folder of their own: /usr/include itself
# holds the host's C library, which must not shadow emscripten's.
set(_sysinc ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${_sysinc})
foreach(lib glm nlohmann tweeny stb)
  if(NOT EXISTS ${_sysinc}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${_sysinc}/${lib} SYMBOLIC)
  endif()
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${_sysinc})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${_sysinc})
set(BULLET_INCLUDE_DIRS ${TD_WEB_DEPS}/include/bullet)
set(BULLET_LIBRARIES ${TD_WEB_DEPS}/lib/libBulletDynamics.a ${TD_WEB_DEPS}/lib/libBulletCollision.a
                     ${TD_WEB_DEPS}/lib/libLinearMath.a)
# This emscripten's JS takes node's own fetch for a browser's and cannot load the wasm with it.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node --no-experimental-fetch CACHE STRING "" FORCE)
set(GTest_DIR ${TD_WEB_DEPS}/lib/cmake/GTest)

# The game reports bad arguments and bad content with exceptions: keep them on.
add_compile_options(-fexceptions)
# Its libc++ has only <experimental/coroutine> (engine/core/Coro.h picks it); clang warns at
# every co_await of it, not where the header is included, so the warning is off here only.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
set(TD_BENCH OFF CACHE BOOL "" FORCE)

# The unit-test folders that run under node: the ones without a window or GL.
set(TD_WEB_TEST_DIRS engine/format engine/core engine/tween engine/physics engine/anim
    engine/analytics format flow wiring cargo track player)
