# Cross compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX
# threads flavour, which std::thread needs). VORLANTH_WINDOWS_PREFIX names the
# folder that holds the libraries built for Windows (scripts/build-windows.sh);
# only it is searched for libraries and headers, never the host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-gcc-ranlib-posix CACHE FILEPATH "")

set(VORLANTH_WINDOWS_PREFIX "" CACHE PATH "Folder of the libraries built for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${VORLANTH_WINDOWS_PREFIX})
set(CMAKE_PREFIX_PATH ${VORLANTH_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config answers from the Windows prefix alone, with the libraries that a
# static link needs.
if(VORLANTH_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${VORLANTH_WINDOWS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
set(PKG_CONFIG_ARGN --static CACHE STRING "")

# One executable without the compiler's run-time DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# GLEW is the static glew32s; its header must not ask for the DLL. CMake's
# FindGLEW looks for a static GLEW on Windows as .lib only, so it is named.
set(GLEW_USE_STATIC_LIBS ON CACHE BOOL "")
if(VORLANTH_WINDOWS_PREFIX)
  set(GLEW_STATIC_LIBRARY_RELEASE ${VORLANTH_WINDOWS_PREFIX}/lib/libglew32s.a CACHE FILEPATH "")
endif()
set(CMAKE_C_FLAGS_INIT "-DGLEW_STATIC")
set(CMAKE_CXX_FLAGS_INIT "-DGLEW_STATIC")
