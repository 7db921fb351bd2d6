# The browser's build (Emscripten): the program as vorlanth.js and
# vorlanth.wasm for the page in web/. The data comes from a native build tree
# (VORLANTH_HOST_BUILD) as in a cross build: the readout's font is embedded,
# the packs, the music and the shaders are files the page downloads beside
# the program (scripts/build-web.sh lays the folder out).
set(VORLANTH_HOST_BUILD "" CACHE PATH "Native build tree whose tools made the data")
if(NOT VORLANTH_HOST_BUILD)
  message(FATAL_ERROR "the browser's build takes its data from a native build: set VORLANTH_HOST_BUILD")
endif()

set(VORLANTH_READOUT_FONT ${VORLANTH_HOST_BUILD}/data/readout.font)
configure_file(${CMAKE_CURRENT_LIST_DIR}/font.S.in ${CMAKE_BINARY_DIR}/font.S @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/font.S PROPERTIES OBJECT_DEPENDS ${VORLANTH_READOUT_FONT})
add_library(vorlanth_packs STATIC ${CMAKE_BINARY_DIR}/font.S)
target_link_options(vorlanth_packs INTERFACE -Wl,--undefined=vorlanth_readout_font_begin)

# No threads (they need special server headers), WebGL 2 only, a heap that
# grows with the packs, and main run by the page once the data is in place.
function(vorlanth_add_web_program)
  add_executable(vorlanth app/main_web.cpp)
  target_link_libraries(vorlanth PRIVATE vorlanth_app)
  target_link_options(vorlanth PRIVATE -fexceptions -sDISABLE_EXCEPTION_CATCHING=0 -sMIN_WEBGL_VERSION=2
    -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sINVOKE_RUN=0 -sEXIT_RUNTIME=0
    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['callMain','FS']")
  set_target_properties(vorlanth PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${VORLANTH_RELEASE_DIR})
  add_dependencies(vorlanth_release vorlanth)
endfunction()
