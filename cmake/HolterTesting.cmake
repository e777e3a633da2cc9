find_package(GTest REQUIRED)

# Environment every test runs in: no display, a pinned time zone with daylight
# saving, and the reference data when it is present.
set(HOLTER_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "TZ=Europe/London"
  "LC_ALL=C.UTF-8"
  "HOLTER_SHARED_DATA=${HOLTER_SHARED_DATA}"
  "HOLTER_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
  "HOLTER_BUILD_DIR=${PROJECT_BINARY_DIR}")

# holter_tests([QT] LIBS <targets>...)
# One test binary, and one CTest test, per *_test.cpp file of the calling folder.
function(holter_tests)
  cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
  if(ARG_QT AND NOT HOLTER_WITH_QT)
    return()
  endif()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(target test_${folder}_${stem})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} holter_test_support GTest::gtest GTest::gmock)
    if(ARG_QT)
      target_link_libraries(${target} PRIVATE Qt6::Test holter_test_support_qt)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
    else()
      target_link_libraries(${target} PRIVATE GTest::gtest_main)
    endif()
    add_test(NAME ${folder}.${stem} COMMAND ${target})
    set_tests_properties(${folder}.${stem} PROPERTIES
      ENVIRONMENT "${HOLTER_TEST_ENV}" TIMEOUT 900 LABELS ${folder})
  endforeach()
endfunction()
