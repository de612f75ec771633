# Adds every direct subfolder of DIR that holds a CMakeLists.txt, in name order.
# Libraries are referenced by target name, so the order of the folders does not matter.
function(add_present_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# A GoogleTest program registered with CTest, run with the game folder as its working folder. Its main
# (tests/support) makes it headless unless the environment chose a display and a sound driver. PROPERTIES
# are CTest properties of each of its tests (RESOURCE_LOCK game_process for tests that start the game).
# CI runs every test in the normal build. Tests that start the whole game (RESOURCE_LOCK game_process)
# carry the label "game_process" and run there only: the sanitized game loads too slowly for their time
# limits. All others also run under AddressSanitizer and UndefinedBehaviorSanitizer; the target
# sanitized_tests builds them. THREADS: the program, or a program that it starts, runs threads of its own;
# these run under ThreadSanitizer too: they carry the label "threads", the others the label "sanitized",
# and the target thread_tests builds them. NOT_SANITIZED: GoogleTest names of tests that check only code the
# sanitizer builds do not instrument, or what the sanitizers change (resident memory, when a signal handler
# runs); the sanitizer builds leave them out.
function(add_project_test name)
  cmake_parse_arguments(T "THREADS" "" "SOURCES;LIBS;PROPERTIES;NOT_SANITIZED" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} headless_test_main GTest::gtest Threads::Threads)
  build_as_test_code(${name})
  # One label each: a list would not survive the test discovery.
  if("game_process" IN_LIST T_PROPERTIES)
    set(label game_process)
  else()
    set(label sanitized)
    set_property(GLOBAL APPEND PROPERTY QUORVEX_SANITIZED_TESTS ${name})
    if(T_THREADS)
      set(label threads)
      set_property(GLOBAL APPEND PROPERTY QUORVEX_THREAD_TESTS ${name})
    endif()
  endif()
  if(QUORVEX_SANITIZE)
    add_sanitized_test(${name} ${label} "${T_PROPERTIES}" "${T_NOT_SANITIZED}")
  else()
    # A parameterised case is named by its name alone: the value GoogleTest prints beside it (a struct's
    # bytes, heap addresses included) would change the test's name from build to build.
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${GAME_DIR}
      DISCOVERY_TIMEOUT 60
      NO_PRETTY_VALUES
      PROPERTIES ${T_PROPERTIES} LABELS ${label})
  endif()
endfunction()

# A test program's own code is built unoptimised, with its GoogleTest headers precompiled by the test main
# (tests/support): it builds in a third of the time, and the code under test keeps the build's optimisation.
# A header precompiled with -fPIC does not serve -fPIE code: both leave the choice to the compiler's default.
# SDL's flags define _REENTRANT (of no effect with glibc) for the programs that use it, and a header is
# precompiled for one set of definitions: every test program defines it.
function(build_as_test_code target)
  target_compile_options(${target} PRIVATE -O0)
  target_compile_definitions(${target} PRIVATE _REENTRANT)
  if(NOT target STREQUAL headless_test_main)
    target_precompile_headers(${target} REUSE_FROM headless_test_main)
  endif()
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
endfunction()

# In the sanitizer builds a test program is one CTest test: each process pays for the sanitizer's start
# and leak check and for loading the graphics driver, which cost more than most tests.
function(add_sanitized_test name label properties skipped)
  set(filter "")
  if(skipped)
    list(JOIN skipped ":" filter)
    set(filter "--gtest_filter=-${filter}")
  endif()
  add_test(NAME ${name} COMMAND ${name} ${filter} WORKING_DIRECTORY ${GAME_DIR})
  set_tests_properties(${name} PROPERTIES LABELS ${label} ${properties})
endfunction()

# Compile definitions of paths for test programs: NAME PATH pairs, each PATH (in the build tree or the
# sources) given as a string relative to the target's folder (a support library's lies beside its
# programs), which the program makes whole with FromProgramFolder (tests/support/program_folder.h). No
# path of the clone is compiled in, so the compiler cache serves a fresh clone.
function(target_path_definitions target)
  set(pairs ${ARGN})
  set(definitions "")
  while(pairs)
    list(POP_FRONT pairs name path)
    list(APPEND definitions "${name}=\"$<PATH:RELATIVE_PATH,${path},$<TARGET_FILE_DIR:${target}>>\"")
  endwhile()
  target_compile_definitions(${target} PRIVATE ${definitions})
endfunction()
