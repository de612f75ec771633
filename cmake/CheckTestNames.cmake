# Fails when a test of the build in BUILD_DIR is named by anything but words: CTest follows a test's
# timings from run to run by its name, so a parameterised case must be named by its table (case_name.h),
# not by its index or its printed value. Run as: cmake -DCTEST=... -DBUILD_DIR=... -P CheckTestNames.cmake
execute_process(COMMAND ${CTEST} --test-dir ${BUILD_DIR} -N
  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest -N failed in ${BUILD_DIR}")
endif()
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(bad "")
set(count 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^ *Test +#[0-9]+: (.*)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  math(EXPR count "${count} + 1")
  # A printed value (GoogleTest prints an unprintable struct as "N-byte object <0E-01 ...>"), or a case
  # that only has its index for a name.
  if(name MATCHES "byte object|GetParam|#" OR name MATCHES "/[0-9]+$")
    string(APPEND bad "\n  ${name}")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "no tests listed in ${BUILD_DIR}")
endif()
if(bad)
  message(FATAL_ERROR "tests named by an index or a printed value (name the cases of their table):${bad}")
endif()
message(STATUS "${count} test names checked")
