find_package(PkgConfig REQUIRED)
find_package(box2d 2.4 CONFIG REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG QUIET)
find_package(nlohmann_json 3 CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIBRARY stb REQUIRED)
# glTF meshes are optional: without the library only our own JSON mesh files load.
find_package(TinyGLTF CONFIG QUIET)

# What the layers' headers may expose: JSON and formatting only. Physics, window and GL libraries
# stay behind the engine's own types.
add_library(game_deps_public INTERFACE)
target_link_libraries(game_deps_public INTERFACE nlohmann_json::nlohmann_json fmt::fmt)

add_library(game_deps_private INTERFACE)
target_include_directories(game_deps_private SYSTEM INTERFACE ${STB_INCLUDE_DIR})
target_link_libraries(game_deps_private INTERFACE box2d::box2d PkgConfig::BULLET PkgConfig::EPOXY
  PkgConfig::EGL SDL2::SDL2 ${STB_LIBRARY})
if(TARGET TinyGLTF::TinyGLTF)
  target_link_libraries(game_deps_private INTERFACE TinyGLTF::TinyGLTF)
  target_compile_definitions(game_deps_private INTERFACE GAME_HAVE_TINYGLTF=1)
endif()
if(TARGET SDL2_mixer::SDL2_mixer)
  target_link_libraries(game_deps_private INTERFACE SDL2_mixer::SDL2_mixer)
endif()
