# hexcape_engine_module(NAME [DEPS module...] [LIBS target...])
# Builds engine/NAME/*.cpp into the static library hexcape_engine_NAME.
function(hexcape_engine_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target hexcape_engine_${name})
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC hexcape_options)
  foreach(dep IN LISTS ARG_DEPS)
    target_link_libraries(${target} PUBLIC hexcape_engine_${dep})
  endforeach()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY HEXCAPE_ENGINE_MODULES ${target})
endfunction()

# hexcape_test_dir(DIR LIBS...): one GoogleTest executable for the .cpp files of DIR.
function(hexcape_test_dir dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${dir})
  string(REPLACE "/" "_" target "test_${rel}")
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE hexcape_test_support ${ARGN})
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${rel}")
endfunction()
