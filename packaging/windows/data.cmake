# The data of a cross build: the tools cannot run on the build machine, so
# the packs, the music and the scrambled shaders come from a native build
# tree (VORLANTH_HOST_BUILD), made there by the native tools. The packs are
# embedded as in a native build; the music and the shaders go into the
# release folder.
set(VORLANTH_HOST_BUILD "" CACHE PATH "Native build tree whose tools made the data")
if(NOT VORLANTH_HOST_BUILD)
  message(FATAL_ERROR "a cross build takes its data from a native build: set VORLANTH_HOST_BUILD")
endif()

set(VORLANTH_MESH_PACK ${VORLANTH_HOST_BUILD}/data/meshes.pack)
set(VORLANTH_TEXTURE_PACK ${VORLANTH_HOST_BUILD}/data/textures.pack)
set(VORLANTH_READOUT_FONT ${VORLANTH_HOST_BUILD}/data/readout.font)
configure_file(${CMAKE_CURRENT_LIST_DIR}/packs.S.in ${CMAKE_BINARY_DIR}/packs.S @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/packs.S PROPERTIES
  OBJECT_DEPENDS "${VORLANTH_MESH_PACK};${VORLANTH_TEXTURE_PACK};${VORLANTH_READOUT_FONT}")
add_library(vorlanth_packs STATIC ${CMAKE_BINARY_DIR}/packs.S)
target_link_options(vorlanth_packs INTERFACE -Wl,--undefined=vorlanth_mesh_pack_begin)

set(host_release ${VORLANTH_HOST_BUILD}/release)
file(GLOB host_shaders ${host_release}/shaders/*)
set(release_data ${VORLANTH_RELEASE_DIR}/music.mp3)
foreach(shader ${host_shaders})
  get_filename_component(name ${shader} NAME)
  list(APPEND release_data ${VORLANTH_RELEASE_DIR}/shaders/${name})
endforeach()
add_custom_command(
  OUTPUT ${release_data}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORLANTH_RELEASE_DIR}/shaders
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${host_release}/music.mp3 ${VORLANTH_RELEASE_DIR}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${host_shaders} ${VORLANTH_RELEASE_DIR}/shaders/
  DEPENDS ${host_release}/music.mp3 ${host_shaders}
  COMMENT "Copying the native build's music and shaders into the release folder"
  VERBATIM)
add_custom_target(vorlanth_host_data DEPENDS ${release_data})
add_dependencies(vorlanth_release vorlanth_host_data)
