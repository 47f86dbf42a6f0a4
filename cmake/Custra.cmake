# Helpers that give every folder the same shape: one library of its sources,
# one test program of its tests/*_test.cpp files.

# Folders whose libraries a program always loads together are linked into one
# shared library of their group: each library a program loads costs the
# dynamic linker a mapping, its relocations and a place in the search list of
# every symbol it looks up, and the folders' fifty libraries made up most of a
# program's start. A folder keeps its target name for the code that links
# it; that name stands for the group's library. Groups follow the layers:
# the lean platform folders that the daemon loads, the rest of the platform,
# and the windows and stores of Korvane above the deliverable libraries.
set(CUSTRA_GROUP_platform_core platform_base platform_files platform_registry)
set(CUSTRA_GROUP_platform
  platform_addon platform_ini platform_com platform_gfx platform_print platform_forms
  platform_grid platform_comctl platform_cfb platform_xls platform_wordproc platform_preview
  platform_msproject platform_xml platform_http platform_sign platform_secret platform_mail
  platform_messaging platform_desktop)
set(CUSTRA_GROUP_korvane_parts ui project plan Druckbasis Plandruck address documents lv exim app)
set(CUSTRA_GROUPS platform_core platform korvane_parts)

# custra_groups()
# Makes the groups' shared libraries; called before the folders are added.
function(custra_groups)
  foreach(group IN LISTS CUSTRA_GROUPS)
    add_library(${group} SHARED)
    set_target_properties(${group} PROPERTIES LINKER_LANGUAGE CXX)
    target_link_options(${group} PRIVATE -Wl,-Bsymbolic-functions)
    custra_install(${group})
  endforeach()
endfunction()

# The group a folder library belongs to, or empty.
function(custra_group_of target out)
  set(found "")
  foreach(group IN LISTS CUSTRA_GROUPS)
    if(target IN_LIST CUSTRA_GROUP_${group})
      set(found ${group})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# custra_library(<target> [SHARED] [DEPS <targets...>] [PRIVATE_DEPS <targets...>]
#                [INCLUDES <folders...>])
# Builds the folder's *.cpp (not tests/) into a shared library named <target>,
# or into its group's library. Every folder's code is in exactly one shared
# library, so that each global of the runtime (the forms backend, the channel
# table, the language texts) exists once per process even when several
# deliverables link the same folder. INCLUDES are include folders of the
# sources only (headers of a system library that is opened on first use).
function(custra_library target)
  cmake_parse_arguments(ARG "SHARED" "" "DEPS;PRIVATE_DEPS;INCLUDES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  custra_group_of(${target} group)
  if(group)
    # The folder's objects go into the group's library; within the group a
    # folder names the others' objects for their usage requirements only.
    set(code ${target}_objects)
    add_library(${code} OBJECT ${sources})
    foreach(kind DEPS PRIVATE_DEPS)
      set(mapped_${kind} "")
      foreach(dep IN LISTS ARG_${kind})
        if(dep IN_LIST CUSTRA_GROUP_${group})
          list(APPEND mapped_${kind} ${dep}_objects)
        else()
          list(APPEND mapped_${kind} ${dep})
        endif()
      endforeach()
    endforeach()
    set(ARG_DEPS ${mapped_DEPS})
    set(ARG_PRIVATE_DEPS ${mapped_PRIVATE_DEPS})
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${group})
    target_link_libraries(${group} PUBLIC ${code})
  else()
    # SHARED is still accepted: it marks a deliverable library.
    set(code ${target})
    add_library(${code} SHARED ${sources})
    # A library's calls of its own functions and the function pointers of its
    # vtables are bound when it is linked, not looked up by the dynamic linker
    # across every loaded library at each start (nothing in the suite replaces
    # one library's function by another's of the same name).
    target_link_options(${code} PRIVATE -Wl,-Bsymbolic-functions)
    custra_install(${code})
  endif()
  target_include_directories(${code} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_INCLUDES)
    target_include_directories(${code} PRIVATE ${ARG_INCLUDES})
  endif()
  if(ARG_DEPS)
    target_link_libraries(${code} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${code} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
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

# What every test program runs with: the users' locale, offscreen Qt, the
# users' time zone; in the sanitizer build also the sanitizers' options (heap
# damage and undefined behaviour stop the test with a report; leaks are not
# what that build hunts, the fuzz runs check them). A probe that a test
# preloads into the programs it starts is loaded into the system's tools
# between them too (setpriv, timeout), which carry no sanitizer runtime of
# their own: the runtime the probe brings must not refuse them.
set(CUSTRA_TEST_ENVIRONMENT "LC_ALL=de_AT.UTF-8;QT_QPA_PLATFORM=offscreen;TZ=Europe/Vienna")
if(CMAKE_BUILD_TYPE STREQUAL "Sanitize")
  list(APPEND CUSTRA_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:print_summary=1:verify_asan_link_order=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

# custra_link_sanitizer_defaults(<folder>)
# Links the sanitizer build's built-in options into every program made in
# folder and below it; called once all folders are added.
function(custra_link_sanitizer_defaults dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set_property(TARGET ${target} APPEND PROPERTY LINK_LIBRARIES custra_sanitizer_defaults)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    custra_link_sanitizer_defaults(${sub})
  endforeach()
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
    CUSTRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    CUSTRA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_test(NAME ${name}_tests COMMAND ${name}_tests)
  set_tests_properties(${name}_tests PROPERTIES
    ENVIRONMENT "${CUSTRA_TEST_ENVIRONMENT}"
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
  target_compile_definitions(${name}_tests PRIVATE
    CUSTRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    CUSTRA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_test(NAME ${name}_tests COMMAND ${name}_tests)
  set_tests_properties(${name}_tests PROPERTIES
    ENVIRONMENT "${CUSTRA_TEST_ENVIRONMENT}"
    TIMEOUT 900)
endfunction()
