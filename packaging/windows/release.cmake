# The Windows release: vorlanth-VERSION-windows-x64.zip in the build tree,
# holding one folder of the same name with vorlanth.exe, music.mp3, shaders/,
# README.txt, LICENSE.txt and NOTICE.txt (ours, then the notices of the
# libraries linked into the executable). The zip is written beside its final
# name and renamed into place, so a failed run leaves the last good one.
set(zip_name vorlanth-${PROJECT_VERSION}-windows-x64)
set(zip_stage ${CMAKE_BINARY_DIR}/package)
set(VORLANTH_WINDOWS_RELEASE ${zip_stage}/${zip_name})
set(VORLANTH_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/${zip_name}.zip)
file(MAKE_DIRECTORY ${zip_stage})
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
# NOTICE.txt opens with NOTICE; a value put in keeps its own line ends.
file(READ ${PROJECT_SOURCE_DIR}/NOTICE VORLANTH_NOTICE)
string(STRIP "${VORLANTH_NOTICE}" VORLANTH_NOTICE)
string(REPLACE "\n" "\r\n" VORLANTH_NOTICE "${VORLANTH_NOTICE}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/NOTICE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/NOTICE.txt.in ${CMAKE_BINARY_DIR}/NOTICE.txt @ONLY NEWLINE_STYLE CRLF)
set(zip_texts ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt ${CMAKE_BINARY_DIR}/NOTICE.txt)
add_custom_command(
  OUTPUT ${VORLANTH_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${VORLANTH_WINDOWS_RELEASE}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${VORLANTH_RELEASE_DIR} ${VORLANTH_WINDOWS_RELEASE}
  COMMAND ${CMAKE_COMMAND} -E copy ${zip_texts} ${VORLANTH_WINDOWS_RELEASE}/
  COMMAND ${CMAKE_COMMAND} -E tar cf ${VORLANTH_WINDOWS_ZIP}.part --format=zip ${zip_name}
  COMMAND ${CMAKE_COMMAND} -E rename ${VORLANTH_WINDOWS_ZIP}.part ${VORLANTH_WINDOWS_ZIP}
  DEPENDS vorlanth ${release_data} ${zip_texts}
  WORKING_DIRECTORY ${zip_stage}
  COMMENT "Packing ${zip_name}.zip"
  VERBATIM)
add_custom_target(vorlanth_windows_zip DEPENDS ${VORLANTH_WINDOWS_ZIP})
