# Install layout, the build folder's content link, program versions and the Debian packages.
# `cmake --install build --prefix DIR` lays out the game; `cpack -G DEB` in the build folder (or
# scripts/package.sh) makes tonvia_<version>_<arch>.deb and tonvia-tools_<version>_<arch>.deb.
include(GNUInstallDirs)
# Debian keeps games' programs in games/; ../share/tonvia/content is the same from there.
set(TONVIA_INSTALL_BINDIR games CACHE STRING "Folder under the prefix the programs install to")
# Packaging builds only what it installs, not the tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(TONVIA_VERSION ${PROJECT_VERSION})

# The programs find content/ beside themselves: an installed one in ../share/tonvia/content, one
# in the build folder through this link, relative so a moved tree still finds its own content.
file(RELATIVE_PATH tonvia_content_link ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/content)
file(CREATE_LINK ${tonvia_content_link} ${CMAKE_BINARY_DIR}/content SYMBOLIC)

set(tonvia_programs tonvia tonvia-sim tonvia-synth tonvia-level-builder tonvia-telemetry)
foreach(t ${tonvia_programs})
  target_compile_definitions(${t} PRIVATE TONVIA_VERSION="${TONVIA_VERSION}")
endforeach()

# Pages and changelogs go in compressed, as Debian's policy wants them.
set(tonvia_pkg ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${tonvia_pkg})
configure_file(${CMAKE_SOURCE_DIR}/packaging/io.tonvia.Tonvia.metainfo.xml ${tonvia_pkg}/io.tonvia.Tonvia.metainfo.xml @ONLY)
# The menu entry starts the program by its full path: a root shell's PATH has no games/.
set(TONVIA_EXEC /usr/${TONVIA_INSTALL_BINDIR}/tonvia)
configure_file(${CMAKE_SOURCE_DIR}/packaging/tonvia.desktop.in ${tonvia_pkg}/tonvia.desktop @ONLY)
set(tonvia_gz "")
foreach(src tonvia.6 tonvia-tools.1 changelog.in)
  string(REPLACE ".in" "" out ${src})
  configure_file(${CMAKE_SOURCE_DIR}/packaging/${src} ${tonvia_pkg}/${out} @ONLY)
  add_custom_command(OUTPUT ${tonvia_pkg}/${out}.gz
                     COMMAND gzip -9nfk ${tonvia_pkg}/${out}
                     DEPENDS ${tonvia_pkg}/${out} VERBATIM)
  list(APPEND tonvia_gz ${tonvia_pkg}/${out}.gz)
endforeach()
add_custom_target(tonvia_packaging_files ALL DEPENDS ${tonvia_gz})
set(tonvia_tool_pages "")
foreach(t tonvia-synth tonvia-level-builder tonvia-telemetry)
  file(CREATE_LINK tonvia-sim.1.gz ${tonvia_pkg}/${t}.1.gz SYMBOLIC)
  list(APPEND tonvia_tool_pages ${tonvia_pkg}/${t}.1.gz)
endforeach()

# The game: what a player installs.
install(TARGETS tonvia RUNTIME DESTINATION ${TONVIA_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tonvia/content
        COMPONENT game)
install(FILES ${tonvia_pkg}/tonvia.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT game)
install(FILES ${tonvia_pkg}/io.tonvia.Tonvia.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT game)
foreach(size 48 64 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/tonvia-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tonvia.png
          COMPONENT game)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/tonvia.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)
install(FILES ${tonvia_pkg}/tonvia.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)

# The level designer's tools: the script driver, the synthesiser, the builder, the batch reader.
install(TARGETS tonvia-sim tonvia-synth tonvia-level-builder tonvia-telemetry
        RUNTIME DESTINATION ${TONVIA_INSTALL_BINDIR} COMPONENT tools)
install(FILES ${tonvia_pkg}/tonvia-tools.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        RENAME tonvia-sim.1.gz COMPONENT tools)
install(FILES ${tonvia_tool_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)

foreach(pkg_comp tonvia:game tonvia-tools:tools)
  string(REPLACE ":" ";" pc ${pkg_comp})
  list(GET pc 0 pkg)
  list(GET pc 1 comp)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${pkg}
          COMPONENT ${comp})
  install(FILES ${tonvia_pkg}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${pkg} COMPONENT ${comp})
endforeach()

set(CPACK_PACKAGE_NAME tonvia)
set(CPACK_PACKAGE_VENDOR "The Tonvia developers")
set(CPACK_PACKAGE_CONTACT "The Tonvia developers <team@tonvia.example>")
set(CPACK_PACKAGE_VERSION ${TONVIA_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game tools)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tonvia.example/)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME tonvia)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME tonvia-tools)
# The tools play the installed game's content.
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "tonvia (= ${TONVIA_VERSION})")
# Opened at run time, so no linked library names them: the menus' font, the sound file
# reader and the GL driver.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core, libsndfile1, libgl1")
# First line the synopsis, the rest the long description.
set(CPACK_DEBIAN_GAME_DESCRIPTION
    "rhythm game: steer a cube along a track to the music
A cube runs by itself along a 3D track in time with the music, and every
tap turns it 90 degrees. It leaves a trail; hitting an obstacle or falling
off the track ends the run. Five levels on three difficulties, with gems,
crowns as checkpoints, stars and records. Plays with mouse, keyboard or a
game controller.")
set(CPACK_DEBIAN_TOOLS_DESCRIPTION
    "level tools for the Tonvia rhythm game
The tools Tonvia's levels are made with: tonvia-sim runs the game without a
window, driven by a script of JSON lines; tonvia-synth renders a level's
music from its score; tonvia-level-builder turns a beat list into a level
scene; tonvia-telemetry prints a telemetry batch as JSON.")
include(CPack)
