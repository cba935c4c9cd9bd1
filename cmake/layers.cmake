# Layer helpers. Each folder is one library target; tests sit beside the
# code and link GoogleTest.

# tarnwick_part_headers(TARGET PART): TARGET and its users see the headers
# of PART as "PART/name.h", and no other folder of the source tree. Each part
# has an include root of its own in the build folder holding one link, to
# its folder, so a header of a part that is not linked is not found: the
# layers of layers.txt are a build error, not only a check.
function(tarnwick_part_headers target part)
  set(root ${CMAKE_BINARY_DIR}/include/${part})
  if(NOT IS_SYMLINK ${root}/${part})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${part} ${root}/${part} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# tarnwick_forbid_qt_in(FOLDER...): the parts that must build without Qt.
# A Qt include in any C++ file under FOLDER (tests and test helpers
# included) is a configure error. A folder that does not exist is skipped.
function(tarnwick_forbid_qt_in)
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE files ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
         ${PROJECT_SOURCE_DIR}/${folder}/*.h
         ${PROJECT_SOURCE_DIR}/${folder}/*.inc)
    foreach(src IN LISTS files)
      file(STRINGS "${src}" qt_lines REGEX "#[ \t]*include[ \t]*[<\"]Q")
      if(qt_lines)
        message(FATAL_ERROR "${src}: Qt is not allowed in this layer")
      endif()
    endforeach()
  endforeach()
endfunction()

# tarnwick_forbid_qt(TARGET): the same for one target's sources, in a
# folder that has Qt elsewhere.
function(tarnwick_forbid_qt target)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(src IN LISTS srcs)
    file(STRINGS "${dir}/${src}" qt_lines REGEX "#[ \t]*include[ \t]*[<\"]Q")
    if(qt_lines)
      message(FATAL_ERROR "${dir}/${src}: Qt is not allowed in this layer")
    endif()
  endforeach()
endfunction()

# tarnwick_test(NAME SOURCES... LIBS ...)
function(tarnwick_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "TARNWICK_TEST=1")
endfunction()

# tarnwick_qt_test(NAME SOURCES... LIBS ...): a test program that needs Qt
# widgets. Its main (ui_test_main) runs one QApplication on the offscreen
# platform for the whole run.
function(tarnwick_qt_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ui_test_main GTest::gtest)
  # One value per property: a list would be split into property names.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TARNWICK_TEST=1"
               ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen")
endfunction()
