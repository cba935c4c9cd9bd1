# Layer helpers. Each folder is one library target; tests sit beside the
# code and link GoogleTest.

# Folders that must build without Qt: a Qt include there is a build error.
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
