# Every third-party library, behind one interface target.
find_package(PkgConfig REQUIRED)
pkg_check_modules(DEPS REQUIRED IMPORTED_TARGET
  sdl2 SDL2_ttf SDL2_mixer epoxy stb bullet fribidi librsvg-2.0 cairo fontconfig libcurl libarchive gio-2.0 imgui)
find_package(nlohmann_json REQUIRED)
find_package(glm REQUIRED)
find_package(CLI11 REQUIRED)
find_package(Threads REQUIRED)

add_library(cupcake_deps INTERFACE)
target_link_libraries(cupcake_deps INTERFACE PkgConfig::DEPS nlohmann_json::nlohmann_json glm::glm
                                              CLI11::CLI11 Threads::Threads)
# glm's experimental extensions (quaternion helpers, matrix decomposition)
target_compile_definitions(cupcake_deps INTERFACE GLM_ENABLE_EXPERIMENTAL GLM_FORCE_SILENT_WARNINGS)
