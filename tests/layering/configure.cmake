# Configures the small tree of one layering case afresh, with the generator and
# make program of the enclosing build, and checks how the configuration ends:
# with no EXPECT it must succeed; with EXPECT it must fail with the layering
# refusal saying EXPECT. Any other failure fails the case.
#   cmake -DSOURCE=.. -DBINARY=.. -DGENERATOR=.. -DMAKE_PROGRAM=.. -DCASE=..
#         -DHOLTER_SOURCE_DIR=.. [-DEXPECT=..] -P configure.cmake
file(REMOVE_RECURSE "${BINARY}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -G "${GENERATOR}"
          "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCASE=${CASE}" "-DHOLTER_SOURCE_DIR=${HOLTER_SOURCE_DIR}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
# CMake wraps its error messages; compare with the white space folded.
string(REGEX REPLACE "[ \t\r\n]+" " " folded "${output}")

if(NOT DEFINED EXPECT OR EXPECT STREQUAL "")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "case ${CASE}: the layered tree did not configure (${status}):\n${output}")
  endif()
  return()
endif()
string(FIND "${folded}" "HolterLayers.cmake" from_check)
string(FIND "${folded}" "${EXPECT}" refusal)
if(status EQUAL 0 OR from_check EQUAL -1 OR refusal EQUAL -1)
  # Unwrapped, so that a test can tell this verdict from the refusal itself.
  message(NOTICE "case ${CASE}: not refused by the layering check")
  message(FATAL_ERROR "case ${CASE}: the configuration ended with ${status}, not with the refusal "
                      "\"${EXPECT}\":\n${output}")
endif()
