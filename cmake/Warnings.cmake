# Project-wide compile options: warnings for our targets, sanitizers for everything.
add_library(hexcape_options INTERFACE)
target_compile_options(hexcape_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
if(HEXCAPE_WERROR)
  target_compile_options(hexcape_options INTERFACE -Werror)
endif()
target_include_directories(hexcape_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(hexcape_options INTERFACE
  HEXCAPE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  HEXCAPE_DATA_SOURCE_DIR="${PROJECT_SOURCE_DIR}/data")

if(HEXCAPE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
