# The browser build: the libraries come from scripts/web_libs.sh (Debian's sources built with
# Emscripten, cached outside the tree); this file gives them the targets the native build finds.
if(NOT HAULER_WEB_PREFIXES)
  message(FATAL_ERROR "web build: pass -DHAULER_WEB_PREFIXES=FILE (scripts/web.sh does)")
endif()
include(${HAULER_WEB_PREFIXES})

# libc++ 13 keeps coroutines under std::experimental; exceptions are off unless asked for.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/include)
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

function(hauler_web_lib target prefix)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${ARGN})
    list(APPEND libs ${prefix}/lib/lib${l}.a)
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

# nlohmann-json is header-only: the host's headers, alone in an include folder of their own.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/web-include)
file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/web-include/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                      ${CMAKE_BINARY_DIR}/web-include)

hauler_web_lib(SQLite::SQLite3 ${HAULER_WEB_SQLITE} sqlite3)
set_target_properties(SQLite::SQLite3 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                      ${HAULER_WEB_SQLITE}/include)
hauler_web_lib(PNG::PNG ${HAULER_WEB_PNG} png16)
set_target_properties(PNG::PNG PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${HAULER_WEB_PNG}/include
                      INTERFACE_LINK_LIBRARIES "${HAULER_WEB_PNG}/lib/libpng16.a;${HAULER_WEB_ZLIB}/lib/libz.a")
hauler_web_lib(PkgConfig::BULLET ${HAULER_WEB_BULLET} BulletDynamics BulletCollision LinearMath)
set_target_properties(PkgConfig::BULLET PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                      ${HAULER_WEB_BULLET}/include/bullet)
set(RECAST_INCLUDE_DIR ${HAULER_WEB_RECAST}/include)
set(RECAST_LIB ${HAULER_WEB_RECAST}/lib/libRecast.a)
set(DETOUR_LIB ${HAULER_WEB_RECAST}/lib/libDetour.a)
set(DETOUR_CROWD_LIB ${HAULER_WEB_RECAST}/lib/libDetourCrowd.a)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# The browser's fetch stands in for libcurl.
add_library(CURL::libcurl INTERFACE IMPORTED GLOBAL)
set_target_properties(CURL::libcurl PROPERTIES INTERFACE_LINK_OPTIONS "-sFETCH=1")

# SDL2 and its helpers for the page's window, input, sound and text.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${HAULER_WEB_SDL2}/include/SDL2;${HAULER_WEB_SDL2_TTF}/include/SDL2;${HAULER_WEB_SDL2_MIXER}/include/SDL2;${HAULER_WEB_SDL2_IMAGE}/include/SDL2"
  INTERFACE_LINK_LIBRARIES "${HAULER_WEB_SDL2_TTF}/lib/libSDL2_ttf.a;${HAULER_WEB_FREETYPE}/lib/libfreetype.a;${HAULER_WEB_SDL2_MIXER}/lib/libSDL2_mixer.a;${HAULER_WEB_SDL2_IMAGE}/lib/libSDL2_image.a;${HAULER_WEB_SDL2}/lib/libSDL2.a"
  INTERFACE_LINK_OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2;-sFULL_ES3=1;-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl2-js-funcs.json")
# SDL2's browser audio calls these page functions, which the linker keeps only when told.
file(WRITE ${CMAKE_BINARY_DIR}/sdl2-js-funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)

# wasm-ld takes whole archives as GNU ld does.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>"
    "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# Debian's Emscripten runs its JavaScript optimiser with Node, which finds its modules only there.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")
