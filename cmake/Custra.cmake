# Helpers that give every folder the same shape: one library of its sources,
# one test program of its tests/*_test.cpp files.

# custra_library(<target> [SHARED] [DEPS <targets...>])
# Builds the folder's *.cpp (not tests/) into a shared library named <target>.
# Every folder is a shared library, so that each global of the runtime (the
# forms backend, the channel table, the language texts) exists once per
# process even when several deliverables link the same folder.
function(custra_library target)
  cmake_parse_arguments(ARG "SHARED" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # SHARED is still accepted: it marks a deliverable library.
  add_library(${target} SHARED ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  # A library's calls of its own functions and the function pointers of its
  # vtables are bound when it is linked, not looked up by the dynamic linker
  # across every loaded library at each start (nothing in the suite replaces
  # one library's function by another's of the same name).
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${target} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
  custra_install(${target})
endfunction()

# custra_install(<target>)
# Installs a program or library into the program folder (the install
# prefix, flat as the build's bin/), finding its libraries beside itself,
# so an installation needs nothing of the build folder:
#   cmake --install build --prefix <program folder>
function(custra_install target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} RUNTIME DESTINATION . LIBRARY DESTINATION .)
  # Tests that install need every installed target built.
  set_property(GLOBAL APPEND PROPERTY CUSTRA_INSTALLED_TARGETS ${target})
endfunction()

# custra_tests(<name> DEPS <targets...>)
# Builds tests/*_test.cpp of the folder into <name>_tests and registers it with
# ctest. Tests run offscreen, in the de_AT locale, with settings in a fresh
# temporary folder that each test program makes for itself.
function(custra_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name}_tests PRIVATE
    CUSTRA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    CUSTRA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_test(NAME ${name}_tests COMMAND ${name}_tests)
  set_tests_properties(${name}_tests PROPERTIES
    ENVIRONMENT "LC_ALL=de_AT.UTF-8;QT_QPA_PLATFORM=offscreen;TZ=Europe/Vienna"
    TIMEOUT 900)
endfunction()

# custra_qt_tests(<name> SOURCES <files...> DEPS <targets...>)
# A test program of its own for tests that show forms on the Qt backend: the
# Qt session must own the process's application object before anything else
# of Qt starts, so these tests do not share a program with the others.
function(custra_qt_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT TARGET platform_qt)
    return()
  endif()
  add_executable(${name}_tests ${ARG_SOURCES})
  target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS} platform_qt GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name}_tests PRIVATE CUSTRA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_test(NAME ${name}_tests COMMAND ${name}_tests)
  set_tests_properties(${name}_tests PROPERTIES
    ENVIRONMENT "LC_ALL=de_AT.UTF-8;QT_QPA_PLATFORM=offscreen;TZ=Europe/Vienna"
    TIMEOUT 900)
endfunction()
