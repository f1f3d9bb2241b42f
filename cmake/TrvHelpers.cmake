# Build helpers shared by every folder.

# A deliverable module: a shared object named exactly as the product names it (TRVUI.so),
# loaded by the layer with dlopen, never linked against by another deliverable.
function(trv_module name)
  cmake_parse_arguments(M "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${M_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
  target_link_libraries(${name} PRIVATE trvplatform ${M_LIBS})
  # A module that misses a symbol must fail to build, not fail at load time.
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
endfunction()

# A GoogleTest suite registered with ctest. Tests find the built modules through TRV_OUT_DIR.
function(trv_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # A suite's own files (*_test.cpp) are compiled without optimisation, with the GoogleTest headers
  # precompiled once for all of them: a suite spends its time in the product and the layer, which
  # keep the build's optimisation, and its own files then compile in a fraction of the time. The
  # sanitizers instrument both alike. Other files of a suite (product sources) keep the build's.
  if(TARGET trv_test_headers)
    target_precompile_headers(${name} REUSE_FROM trv_test_headers)
  endif()
  foreach(source ${T_SOURCES})
    if(source MATCHES "_test\\.cpp$")
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS -O0)
    else()
      set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    TRV_OUT_DIR="${TRV_OUT_DIR}"
    TRV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TRV_FIXTURE_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    WORKING_DIRECTORY ${TRV_OUT_DIR}
    PROPERTIES ENVIRONMENT "TRV_OUT_DIR=${TRV_OUT_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# Common warning set for our own code.
function(trv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
