# Install rules: where each built file goes on an installed system, and to
# which package it belongs. Component "tool" is the terminal tool (package
# tarnwick), component "ide" the IDE with the add-in and the shared memory
# manager (package tarnwick-ide). A plain `cmake --install` uses them too.
#
# The IDE's shared libraries go in a private folder beside the system's
# libraries, lib/<multiarch>/tarnwick; the IDE finds the add-in there from
# its own folder (ide/addin_path.h) and the shared memory manager through
# its RUNPATH, both relative, so the installed tree can be moved.
include(GNUInstallDirs)

set(TARNWICK_PRIVATE_LIBDIR "${CMAKE_INSTALL_LIBDIR}/tarnwick")
file(RELATIVE_PATH tarnwick_bin_to_private
     "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_LIBDIR}/tarnwick")
set(tarnwick_doc "${CMAKE_INSTALL_DATADIR}/doc")
set(tarnwick_packaging_out "${PROJECT_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${tarnwick_packaging_out}")

# Files made for the packages: the man pages with the project's version,
# the changelog dated by SOURCE_DATE_EPOCH when set, all compressed as
# Debian wants them (gzip -9n: no name or time stamp, the same bytes each
# time).
string(TIMESTAMP TARNWICK_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(packaging/changelog.in "${tarnwick_packaging_out}/changelog"
               @ONLY)
configure_file(docs/man/tarnwick.1 "${tarnwick_packaging_out}/tarnwick.1"
               @ONLY)
configure_file(docs/man/tarnwick-ide.1
               "${tarnwick_packaging_out}/tarnwick-ide.1" @ONLY)
set(tarnwick_generated)
foreach(name IN ITEMS tarnwick.1 tarnwick-ide.1 changelog)
  set(source "${tarnwick_packaging_out}/${name}")
  add_custom_command(
    OUTPUT "${source}.gz"
    COMMAND gzip -9n -c "${source}" > "${source}.gz"
    DEPENDS "${source}"
    VERBATIM)
  list(APPEND tarnwick_generated "${source}.gz")
endforeach()

# The terminal tool.
install(TARGETS tarnwick RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
        COMPONENT tool)
install(FILES "${tarnwick_packaging_out}/tarnwick.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT tool)
install(FILES packaging/tarnwick.bash-completion
        DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions"
        RENAME tarnwick COMPONENT tool)
install(FILES packaging/copyright "${tarnwick_packaging_out}/changelog.gz"
        DESTINATION "${tarnwick_doc}/tarnwick" COMPONENT tool)
# The demo project, to try the tool on (copy it first: the tool writes its
# cache beside the project).
install(DIRECTORY examples/ DESTINATION "${tarnwick_doc}/tarnwick/examples"
        COMPONENT tool
        PATTERN "*.USC" EXCLUDE PATTERN "*.usc" EXCLUDE)

if(TARNWICK_WITH_QT)
  target_compile_definitions(ide_core PRIVATE
    TARNWICK_PRIVATE_LIB_DIR="${tarnwick_bin_to_private}")
  set_target_properties(tarnwick-ide PROPERTIES
    INSTALL_RPATH "$ORIGIN/${tarnwick_bin_to_private}")
  set_target_properties(tarnwick_addin PROPERTIES INSTALL_RPATH "$ORIGIN")

  # The icon, in the sizes desktops ask for, drawn from the About box.
  add_executable(tarnwick_make_icon packaging/make_icon.cpp)
  target_link_libraries(tarnwick_make_icon PRIVATE forms)
  foreach(size IN ITEMS 32 48 64 128 256)
    set(icon "${tarnwick_packaging_out}/icon-${size}.png")
    add_custom_command(
      OUTPUT "${icon}"
      COMMAND tarnwick_make_icon ${size} "${icon}"
      DEPENDS tarnwick_make_icon
      VERBATIM)
    list(APPEND tarnwick_generated "${icon}")
    install(FILES "${icon}"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
            RENAME tarnwick-ide.png COMPONENT ide)
  endforeach()

  install(TARGETS tarnwick-ide RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
          COMPONENT ide)
  install(TARGETS tarnwick_addin delphimm
          LIBRARY DESTINATION "${TARNWICK_PRIVATE_LIBDIR}"
          NAMELINK_SKIP COMPONENT ide)
  install(FILES "${tarnwick_packaging_out}/tarnwick-ide.1.gz"
          DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT ide)
  install(FILES packaging/tarnwick-ide.desktop
          DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT ide)
  install(FILES packaging/tarnwick-ide.mime.xml
          DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages"
          RENAME tarnwick-ide.xml COMPONENT ide)
  install(FILES packaging/copyright "${tarnwick_packaging_out}/changelog.gz"
          DESTINATION "${tarnwick_doc}/tarnwick-ide" COMPONENT ide)
endif()

# Everything the install rules take, for a build of only what is packaged.
add_custom_target(tarnwick_package_files ALL DEPENDS ${tarnwick_generated})
add_dependencies(tarnwick_package_files tarnwick)
if(TARNWICK_WITH_QT)
  add_dependencies(tarnwick_package_files tarnwick-ide tarnwick_addin delphimm)
endif()
