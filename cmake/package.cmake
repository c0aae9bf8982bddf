# What is installed and where (the XDG places, and Debian's for the documentation), and the
# Debian package of it: cmake --install BUILD [--prefix DIR], or cpack -G DEB in BUILD.
# Included from the top CMakeLists.txt once the programs' targets exist.

find_program(GZIP gzip REQUIRED)

# The icon in the sizes desktops pick from, drawn by our code at build time.
set(icon_files)
foreach(size 48 128 256)
  set(icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size})
  add_custom_command(OUTPUT ${icon_dir}/vialu.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:make_icon> ${icon_dir}/vialu.png ${size}
    DEPENDS make_icon VERBATIM)
  list(APPEND icon_files ${icon_dir}/vialu.png)
  install(FILES ${icon_dir}/vialu.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(vialu_icon ALL DEPENDS ${icon_files})

# Man pages from each program's --help, in English (the C locale's language). The programs
# run here, so a sanitized build must not stop at its leaks, and the window must not need a
# display: its --help opens none, and the renderer needs none.
find_program(HELP2MAN help2man)
set(VIALU_MAN_PAGES OFF)
if(HELP2MAN)
  set(VIALU_MAN_PAGES ON)
  set(man_pages)
  set(man_name_vialu "turn a route drawn on a map into a film in which it draws itself")
  set(man_name_vialu-render "render the film of a route drawn on a map, without a window")
  foreach(program vialu vialu-render)
    set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1)
    set(sections ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${program}.h2m)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 LC_ALL=C.UTF-8
              ${HELP2MAN} --no-info --section=1 --name=${man_name_${program}} --include=${sections}
              --output=${page} $<TARGET_FILE:${program}>
      COMMAND ${GZIP} -9nf ${page}
      DEPENDS ${program} ${sections} ${CMAKE_CURRENT_SOURCE_DIR}/data/langue.csv VERBATIM)
    list(APPEND man_pages ${page}.gz)
  endforeach()
  add_custom_target(vialu_man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: no man pages (cmake --install works without them, the package does not)")
endif()

# The changelog as Debian has it: compressed without a time stamp, so builds are alike.
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog ${changelog}
  COMMAND ${GZIP} -9nf ${changelog}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(vialu_changelog ALL DEPENDS ${changelog}.gz)

# The changelog and the AppStream release name the version the package is made of.
file(STRINGS packaging/changelog changelog_top LIMIT_COUNT 1)
file(READ data/io.github.vialu.vialu.metainfo.xml metainfo)
string(REPLACE "." "\\." version_pattern ${PROJECT_VERSION})
if(NOT changelog_top MATCHES "^vialu \\(${version_pattern}\\) " OR NOT metainfo MATCHES "<release version=\"${version_pattern}\"")
  message(FATAL_ERROR "packaging/changelog and data/io.github.vialu.vialu.metainfo.xml must begin with version ${PROJECT_VERSION}")
endif()

install(TARGETS vialu vialu-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/langue.csv DESTINATION ${CMAKE_INSTALL_DATADIR}/vialu)
install(DIRECTORY samples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vialu/samples
  FILES_MATCHING PATTERN "*.bmp" PATTERN "*.vrd" PATTERN "README.md")
install(FILES data/vialu.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/io.github.vialu.vialu.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/vialu-render.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME vialu-render)
install(FILES packaging/copyright ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vialu)

# The Debian package: vialu_<version>_<arch>.deb, a native package (no Debian revision).
set(VIALU_MAINTAINER "Vialu developers <vialu@users.noreply.github.com>" CACHE STRING
  "The package's Maintainer field")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vialu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vialu developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turns a route drawn on a map into a film in which it draws itself")
# The summary is the synopsis line; this is the extended description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vialu follows a route drawn in one colour on a map picture, from the pixel
clicked, and makes a film in which the route draws itself, with a camera
panning along key frames or following the route's head, a counter legend,
an end-cap, a magnifier lens and a colour for each stroke. Films are written
as MP4, WebM, AVI, GIF, MOV or numbered pictures, up to 2160p.
.
The package holds the window (vialu) and vialu-render, which renders the same
film from a script without a window.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VIALU_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# What the libraries do not tell dpkg-shlibdeps: Qt's plugins for TIFF and WebP maps, its
# own dialogs' translations (the window loads qtbase_*.qm), the fonts of the window and of
# the legend. Qt's platform plugins (xcb, offscreen) come with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, qt6-translations-l10n, fonts-liberation2, fonts-dejavu-core")
# A package without man pages is not made: the build skipped them for want of help2man.
set(package_check ${CMAKE_CURRENT_BINARY_DIR}/package_check.cmake)
file(CONFIGURE OUTPUT ${package_check} CONTENT [[
if(NOT "@VIALU_MAN_PAGES@" STREQUAL "ON")
  message(FATAL_ERROR "The package needs the man pages: install help2man, then configure and build again")
endif()
]] @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${package_check})
include(CPack)
