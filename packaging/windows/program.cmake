# vorlanth.exe as Windows presents it: a program of the graphical subsystem,
# so no console opens beside the show on a double-click (started from a
# console, the program attaches to it: systemConnectConsole), with the show's
# icon and its version information as resources compiled by MinGW's windres.
set_target_properties(vorlanth PROPERTIES WIN32_EXECUTABLE ON)

# The icon holds the Debian package's icon pictures, made by the native build:
# 48 x 48 as a 32-bit bitmap, which every Windows reads, and 256 x 256 kept as
# PNG, which Windows Vista and later read. Smaller sizes Windows scales down
# from 48.
set(icon_48 ${VORLANTH_HOST_BUILD}/packaging/icons/48x48/apps/vorlanth.png)
set(icon_256 ${VORLANTH_HOST_BUILD}/packaging/icons/256x256/apps/vorlanth.png)
set(VORLANTH_ICON ${CMAKE_BINARY_DIR}/vorlanth.ico)
add_custom_command(
  OUTPUT ${VORLANTH_ICON}
  COMMAND icotool --create --output=${VORLANTH_ICON}.part ${icon_48} --raw=${icon_256}
  COMMAND ${CMAKE_COMMAND} -E rename ${VORLANTH_ICON}.part ${VORLANTH_ICON}
  DEPENDS ${icon_48} ${icon_256}
  COMMENT "Making vorlanth.ico from the native build's icon pictures"
  VERBATIM)

configure_file(${CMAKE_CURRENT_LIST_DIR}/vorlanth.rc.in ${CMAKE_BINARY_DIR}/vorlanth.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/vorlanth.rc PROPERTIES OBJECT_DEPENDS ${VORLANTH_ICON})
target_sources(vorlanth PRIVATE ${CMAKE_BINARY_DIR}/vorlanth.rc)
