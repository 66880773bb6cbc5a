# Installing: the executables in bin/, the designer assets in share/hexcape/
# (the game finds them there, beside its executable: <exe>/../share/hexcape).
#   cmake --install build/release --prefix DIR
get_property(hexcape_apps GLOBAL PROPERTY HEXCAPE_APPS)
install(TARGETS ${hexcape_apps} RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION share/hexcape)

# In the build tree the executables find the source data/ through this file:
# its path relative to the build folder.
file(RELATIVE_PATH hexcape_assets_path ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}/data)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/hexcape-assets CONTENT "${hexcape_assets_path}\n")
