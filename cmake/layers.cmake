# The demo's code as one static library per layer, each linked only to the
# layer below it:
#
#   platform  every SDL and OS call: window, events, GL context, clock counter,
#             audio, files, memory (platform/)
#   assets    resource stream, packs, texture registry, picture codec, meshes (assets/)
#   render    camera, billboards, overlays, shaders, image rectangles, the frame (render/)
#   demo      timeline, schedule, scenes, loading screen (demo/)
#   app       the shell, the player, stills and capture (app/); main.cpp on top
#
# Each library sees only its own folder's headers and those of the layers it
# links: a source includes "render/camera.h" through an include root in the
# build tree that holds a single link named render/, so a lower layer that
# includes a higher layer's header does not compile. math/ (the vector type
# that meshes and the camera are made of) is header-only, below everything.

# The files that belong to one system only (*_posix.cpp, *_windows.cpp,
# *_web.cpp, the X11 part of the platform): only the target system's own are
# built. The browser has its own window, clock and music in place of SDL's,
# and no fixed pipeline for the legacy drawing.
if(EMSCRIPTEN)
  set(VORLANTH_OTHER_SYSTEM_FILES
      "_windows\\.cpp$|/platform/(platform|platform_x11|music|music_buffers)\\.cpp$|/render/gfx_legacy\\.cpp$")
  set(VORLANTH_SAFE_FILE_SOURCE safe_file.cpp)
elseif(WIN32)
  set(VORLANTH_OTHER_SYSTEM_FILES "_posix\\.cpp$|_web\\.cpp$|/platform/platform_x11\\.cpp$")
  set(VORLANTH_SAFE_FILE_SOURCE safe_file_windows.cpp)
else()
  set(VORLANTH_OTHER_SYSTEM_FILES "_windows\\.cpp$|_web\\.cpp$")
  set(VORLANTH_SAFE_FILE_SOURCE safe_file.cpp)
endif()

# The include root that exposes source folder FOLDER, and nothing beside it.
function(vorlanth_layer_root folder out)
  set(root ${PROJECT_BINARY_DIR}/layers/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# The libraries used alike by the tools and by every build of the layers.
function(vorlanth_add_shared_libraries)
  vorlanth_layer_root(math math_root)
  add_library(vorlanth_math INTERFACE)
  target_include_directories(vorlanth_math INTERFACE ${math_root})

  vorlanth_layer_root(platform platform_root)
  # The one way every program here writes a file, and opens one to read.
  add_library(vorlanth_safe_file STATIC ${PROJECT_SOURCE_DIR}/platform/${VORLANTH_SAFE_FILE_SOURCE}
              ${PROJECT_SOURCE_DIR}/platform/safe_file_shared.cpp)
  target_include_directories(vorlanth_safe_file PUBLIC ${platform_root})
  # PNG files: stills, and the tools that import and export pictures (not in
  # the browser, which writes no file).
  if(EMSCRIPTEN)
    return()
  endif()
  add_library(vorlanth_png STATIC ${PROJECT_SOURCE_DIR}/platform/png_file.cpp)
  target_include_directories(vorlanth_png PUBLIC ${platform_root})
  target_link_libraries(vorlanth_png PUBLIC PNG::PNG vorlanth_safe_file)
endfunction()

# vorlanth_add_layers(SUFFIX CODEC <codec library> [OPTIONS <compile and link flags>...]):
# the five libraries vorlanth_<layer><SUFFIX>. The top one, vorlanth_app<SUFFIX>,
# is what the executable, the tests and the tools link.
function(vorlanth_add_layers suffix)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "CODEC" "OPTIONS")
  set(below "")
  foreach(layer platform assets render demo app)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${layer}/*.cpp
         ${PROJECT_SOURCE_DIR}/${layer}/scenes/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/platform/(png_file|safe_file[a-z_]*)\\.cpp$|/app/main[a-z_]*\\.cpp$")
    list(FILTER sources EXCLUDE REGEX "${VORLANTH_OTHER_SYSTEM_FILES}")
    set(target vorlanth_${layer}${suffix})
    add_library(${target} STATIC ${sources})
    vorlanth_layer_root(${layer} root)
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${below})
    if(arg_OPTIONS)
      target_compile_options(${target} PUBLIC ${arg_OPTIONS})
      target_link_options(${target} PUBLIC ${arg_OPTIONS})
    endif()
    set(below ${target})
  endforeach()

  target_compile_definitions(vorlanth_platform${suffix} PUBLIC ${VORLANTH_CORE_DEFINITIONS})
  if(EMSCRIPTEN)
    target_link_libraries(vorlanth_platform${suffix} PUBLIC vorlanth_math vorlanth_safe_file)
  else()
    target_link_libraries(vorlanth_platform${suffix} PUBLIC
      vorlanth_math vorlanth_safe_file vorlanth_png
      PkgConfig::SDL2 PkgConfig::SDL2_MIXER GLEW::GLEW PkgConfig::GLU OpenGL::GL ${CMAKE_DL_LIBS})
  endif()
  target_link_libraries(vorlanth_assets${suffix} PUBLIC ${arg_CODEC})
  # The capture's colour conversion is written for the vectoriser.
  set_source_files_properties(${PROJECT_SOURCE_DIR}/app/yuv_frame.cpp PROPERTIES COMPILE_OPTIONS -O3)
endfunction()

# The packs are embedded in the assets layer once the library that holds them exists.
function(vorlanth_embed_packs suffix)
  if(TARGET vorlanth_packs)
    target_link_libraries(vorlanth_assets${suffix} PUBLIC vorlanth_packs)
  endif()
endfunction()
