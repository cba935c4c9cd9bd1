# CPack: Debian packages from the install rules (cmake/install.cmake), one
# package per component:
#   tarnwick      the terminal tool (component "tool"), no Qt, no X;
#   tarnwick-ide  the IDE, the add-in and the shared memory manager
#                 (component "ide"), built only with TARNWICK_WITH_QT.
# Runtime dependencies come from dpkg-shlibdeps. scripts/package.sh builds
# the tool's package from a Qt-free configuration and the IDE's from a full
# one, and leaves both in dist/.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VENDOR Tarnwick)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT
    "Tarnwick maintainers <maintainers@users.noreply.c-seed-2b47f7ce.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/dist")
set(CPACK_STRIP_FILES ON)
# Directories made by the install get the usual modes, whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
if(TARNWICK_WITH_QT)
  set(CPACK_COMPONENTS_ALL tool ide)
else()
  set(CPACK_COMPONENTS_ALL tool)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE tarnwick)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The IDE's own libraries: dpkg-shlibdeps finds them in the package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${TARNWICK_PRIVATE_LIBDIR}")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME tarnwick)
set(CPACK_DEBIAN_TOOL_DESCRIPTION
    "units, find and replace across a Pascal project's units
tarnwick follows the uses clauses of a Delphi or Free Pascal project from
its main file (.dpr) along the search path of its options file (.DOF),
and prints the project's units, finds text in all of them, or replaces it,
asking for each occurrence or all at once, with a dry run as a diff.
.
Windows paths in projects, with drive letters and backslashes, are
mapped onto the host's files, matching names ignoring letter case. The
unit list is cached in a .USC file beside the project, as the Tarnwick
add-in does.
.
This package holds the terminal tool only; it needs neither Qt nor X.")

set(CPACK_DEBIAN_IDE_PACKAGE_NAME tarnwick-ide)
set(CPACK_DEBIAN_IDE_PACKAGE_DEPENDS "tarnwick (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_IDE_DESCRIPTION
    "small Pascal IDE hosting the Tarnwick add-in
tarnwick-ide opens Delphi and Free Pascal projects (.dpr), edits their
files in their own encoding and line ends, compiles and runs them with
Free Pascal, and hosts the Tarnwick add-in: its menu lists the project's
units, finds and replaces text across them, and keeps a list of
directories to switch to.
.
The add-in library and the shared memory manager it shares with the IDE
are installed in a private folder; the IDE loads the add-in from there.")

include(CPack)
