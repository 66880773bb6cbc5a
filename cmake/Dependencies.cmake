# Every third-party library the project uses, found once. Targets are
# namespaced hexcape:: so that a library can be replaced in one place.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(SDL2 REQUIRED CONFIG)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
find_package(glm REQUIRED CONFIG)
find_package(fmt REQUIRED CONFIG)
find_package(spdlog REQUIRED CONFIG)
find_package(nlohmann_json 3.11 REQUIRED CONFIG)
find_package(CLI11 REQUIRED CONFIG)
find_package(Freetype REQUIRED)

# Debian's Bullet CMake config is broken; pkg-config works.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Recast/Detour ship neither pkg-config nor CMake files.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)

add_library(hexcape_sdl2 INTERFACE)
target_link_libraries(hexcape_sdl2 INTERFACE SDL2::SDL2)
add_library(hexcape::sdl2 ALIAS hexcape_sdl2)

add_library(hexcape_gl INTERFACE)
target_link_libraries(hexcape_gl INTERFACE PkgConfig::EPOXY)
add_library(hexcape::gl ALIAS hexcape_gl)

add_library(hexcape_imgui INTERFACE)
target_link_libraries(hexcape_imgui INTERFACE PkgConfig::IMGUI SDL2::SDL2 PkgConfig::EPOXY Freetype::Freetype ${CMAKE_DL_LIBS})
add_library(hexcape::imgui ALIAS hexcape_imgui)

add_library(hexcape_bullet INTERFACE)
target_include_directories(hexcape_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(hexcape_bullet INTERFACE BulletCollision LinearMath)
target_link_directories(hexcape_bullet INTERFACE ${BULLET_LIBRARY_DIRS})
add_library(hexcape::bullet ALIAS hexcape_bullet)

add_library(hexcape_recast INTERFACE)
target_include_directories(hexcape_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(hexcape_recast INTERFACE ${RECAST_LIB} ${DETOUR_LIB} ${DETOUR_CROWD_LIB})
add_library(hexcape::recast ALIAS hexcape_recast)

add_library(hexcape_json INTERFACE)
target_link_libraries(hexcape_json INTERFACE nlohmann_json::nlohmann_json)
add_library(hexcape::json ALIAS hexcape_json)

add_library(hexcape_glm INTERFACE)
target_link_libraries(hexcape_glm INTERFACE glm::glm)
target_compile_definitions(hexcape_glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
add_library(hexcape::glm ALIAS hexcape_glm)

if(HEXCAPE_TESTS)
  find_package(GTest REQUIRED CONFIG)
endif()
if(HEXCAPE_BENCH)
  find_package(benchmark REQUIRED CONFIG)
endif()
