# Every third-party library, behind one interface target.
# Each one needs its line in content/credits/credits.json (a test compares the two lists).
set(CUPCAKE_PKG_MODULES
  epoxy stb bullet fribidi imgui libzstd)
# Opened with dlopen when first needed, not linked: only their headers are used at build time.
set(CUPCAKE_OPENED_MODULES libcurl librsvg-2.0 cairo sdl2 SDL2_mixer libarchive SDL2_ttf fontconfig gio-2.0
  libcrypto)
set(CUPCAKE_CMAKE_PACKAGES nlohmann_json glm CLI11)
find_package(PkgConfig REQUIRED)
pkg_check_modules(DEPS REQUIRED IMPORTED_TARGET ${CUPCAKE_PKG_MODULES})
pkg_check_modules(OPENED REQUIRED ${CUPCAKE_OPENED_MODULES})
# The bundle tests write odd archives by hand: they link libarchive themselves; the gateway tests serve a
# session bus with GIO.
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
# Tests that drive SDL themselves (virtual gamepads, the sound device's timing) link it.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
foreach(package ${CUPCAKE_CMAKE_PACKAGES})
  find_package(${package} REQUIRED)
endforeach()
find_package(Threads REQUIRED)
string(REPLACE ";" "\n" linked "${CUPCAKE_PKG_MODULES};${CUPCAKE_OPENED_MODULES};${CUPCAKE_CMAKE_PACKAGES}")
file(WRITE ${CMAKE_BINARY_DIR}/linked_libraries.txt "${linked}\n")

add_library(cupcake_deps INTERFACE)
target_link_libraries(cupcake_deps INTERFACE PkgConfig::DEPS nlohmann_json::nlohmann_json glm::glm
                                              CLI11::CLI11 Threads::Threads ${CMAKE_DL_LIBS})
target_include_directories(cupcake_deps INTERFACE ${OPENED_INCLUDE_DIRS})
# glm's experimental extensions (quaternion helpers, matrix decomposition)
target_compile_definitions(cupcake_deps INTERFACE GLM_ENABLE_EXPERIMENTAL GLM_FORCE_SILENT_WARNINGS)
# The small HTTP server of the bundle tool and the download tests; the game itself never serves.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
