# Installing the show, and the Debian package made from the same install.
# Included by the top-level CMakeLists.txt once the executable, the release
# folder's data and packtool exist.
#
#   games/vorlanth                                 the program
#   share/games/vorlanth/music.mp3, shaders/       its data (VORLANTH_DATA_FOLDER)
#   share/applications/ID.desktop                  the menu entry: the fullscreen show
#   share/metainfo/ID.metainfo.xml                 what software centres list (AppStream)
#   share/icons/hicolor/{256x256,48x48}/apps/      the icon, cut from the show's own pictures
#   share/man/man6/vorlanth.6.gz                   the manual page
#   share/doc/vorlanth/                            copyright and changelog
#   share/lintian/overrides/vorlanth               the lintian tags the package keeps, with why
#
# ID is the application's id, VORLANTH_APP_ID.
#
# The package must be made from a tree configured with the prefix it installs
# to (-DCMAKE_INSTALL_PREFIX=/usr, scripts/package.sh), since the program keeps
# its data folder from the build.

set(VORLANTH_MAINTAINER "Vorlanth developers <vorlanth@example.org>" CACHE STRING
    "Maintainer named in the Debian package and its changelog")
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)

# The application's id, reverse DNS as software centres want it: the desktop
# entry's file name and the AppStream component's id. The project has no
# domain of its own yet; example.org is a stand-in, as in the maintainer's
# address.
set(VORLANTH_APP_ID org.example.vorlanth)

# The package's version: the project's, or an older one to make the package
# an upgrade starts from (scripts/package.sh --version). It names the package,
# the changelog's entry and the AppStream release; the program is the same.
set(VORLANTH_PACKAGE_VERSION "" CACHE STRING "The package's version, when not the project's")
set(package_version ${PROJECT_VERSION})
if(VORLANTH_PACKAGE_VERSION)
  set(package_version ${VORLANTH_PACKAGE_VERSION})
endif()

# The release date is the changelog's (its trailer, "Tue, 15 Dec 2026 ..."),
# so the two cannot disagree.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT trailer MATCHES ", ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog: no date in its trailer line (\"${trailer}\")")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
if(month LESS 0)
  message(FATAL_ERROR "packaging/changelog: no month in its trailer line (\"${trailer}\")")
endif()
math(EXPR month "${month} + 1")
if(month LESS 10)
  set(month 0${month})
endif()
set(VORLANTH_RELEASE_DATE ${year}-${month}-${day})

# The manual page and the changelog, with the version and the data folder
# filled in, compressed as Debian wants them (gzip -9n: no name, no time stamp).
configure_file(${CMAKE_CURRENT_LIST_DIR}/vorlanth.6 ${packaging_out}/vorlanth.6 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${packaging_out}/changelog @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/metainfo.xml ${packaging_out}/${VORLANTH_APP_ID}.metainfo.xml @ONLY)
add_custom_command(
  OUTPUT ${packaging_out}/vorlanth.6.gz ${packaging_out}/changelog.gz
  COMMAND gzip -9nkf vorlanth.6 changelog
  DEPENDS ${packaging_out}/vorlanth.6 ${packaging_out}/changelog
  WORKING_DIRECTORY ${packaging_out}
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)

# The icon: the show's round "V" picture (V.BMP), scaled by packtool
# from the texture pack the executable embeds.
set(VORLANTH_ICON_PICTURE V.BMP)
set(icon_files "")
foreach(size 256 48)
  set(icon ${packaging_out}/icons/${size}x${size}/apps/vorlanth.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}/icons/${size}x${size}/apps
    COMMAND packtool icon ${VORLANTH_DATA_DIR}/textures.pack ${VORLANTH_ICON_PICTURE} ${size} ${icon}
    DEPENDS packtool ${VORLANTH_DATA_DIR}/textures.pack
    COMMENT "Making the ${size}x${size} icon"
    VERBATIM)
  list(APPEND icon_files ${icon})
endforeach()
add_custom_target(vorlanth_install_files ALL
  DEPENDS ${icon_files} ${packaging_out}/vorlanth.6.gz ${packaging_out}/changelog.gz)
add_dependencies(vorlanth_install_files vorlanth_pack_files)

install(TARGETS vorlanth RUNTIME DESTINATION ${VORLANTH_INSTALL_GAMES_DIR})
install(FILES ${VORLANTH_RELEASE_DIR}/music.mp3 DESTINATION ${VORLANTH_INSTALL_DATA_DIR})
install(DIRECTORY ${VORLANTH_RELEASE_DIR}/shaders DESTINATION ${VORLANTH_INSTALL_DATA_DIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/vorlanth.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${VORLANTH_APP_ID}.desktop)
install(FILES ${packaging_out}/${VORLANTH_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${packaging_out}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${packaging_out}/vorlanth.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${packaging_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vorlanth)

# The Debian package: vorlanth_<version>_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlanth)
set(CPACK_PACKAGE_VERSION ${package_version})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time winter demo with music")
# Lines of at most 80 characters, as Debian wants them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Vorlanth plays a hand-timed show of 205 seconds: falling snow, fir trees,
water caustics, tunnels, a lit ship, greetings and an end picture, cut to
its own music, fullscreen in OpenGL. It also renders any moment of the show
into a PNG picture, or the show into a video with its music, without a
display.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VORLANTH_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the program links, as dpkg-shlibdeps finds them, and EGL, which
# SDL opens at run time for stills and captures without a display.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS libegl1)
# Only --capture runs ffmpeg.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
