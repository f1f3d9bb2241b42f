# Graphics suites of the platform layer: a small rendering library and user-interface library for
# the engine tests, and the GDI and engine suites.
set(GFX_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(trvgfxdrv MODULE ${GFX_TEST_DIR}/../testdriver/test_driver.cpp)
set_target_properties(trvgfxdrv PROPERTIES PREFIX "")
target_link_libraries(trvgfxdrv PRIVATE trvplatform)
add_library(trvgfxui MODULE ${GFX_TEST_DIR}/../testdriver/test_ui.cpp)
set_target_properties(trvgfxui PROPERTIES PREFIX "")
target_link_libraries(trvgfxui PRIVATE trvplatform)

trv_test(platform_engine_driver SOURCES ${GFX_TEST_DIR}/engine_driver_test.cpp
  LIBS trvplatform DEPENDS trvgfxdrv trvgfxui)
trv_test(platform_icm_profiles SOURCES ${GFX_TEST_DIR}/colour_profiles_test.cpp
  LIBS trvplatform DEPENDS trvgfxdrv trvgfxui mscms)
foreach(suite raster stretch text objects image)
  if(EXISTS ${GFX_TEST_DIR}/${suite}_test.cpp)
    trv_test(platform_gdi_${suite} SOURCES ${GFX_TEST_DIR}/${suite}_test.cpp
      LIBS trvplatform trvplatform_internal)
  endif()
endforeach()
if(EXISTS ${GFX_TEST_DIR}/engine_services_test.cpp)
  trv_test(platform_engine_services SOURCES ${GFX_TEST_DIR}/engine_services_test.cpp
    LIBS trvplatform trvplatform_internal)
endif()

# The fuzz target of the image decoders: libFuzzer under clang with TRV_BUILD_FUZZ, else a replay
# program that ctest runs over the sample files (each cut short and each with bytes flipped).
if(TRV_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(platform_gdi_image_fuzz ${GFX_TEST_DIR}/fuzz/image_decode_fuzz.cpp)
  target_compile_options(platform_gdi_image_fuzz PRIVATE -fsanitize=fuzzer)
  target_link_options(platform_gdi_image_fuzz PRIVATE -fsanitize=fuzzer)
  target_link_libraries(platform_gdi_image_fuzz PRIVATE trvplatform)
else()
  add_executable(platform_gdi_image_replay ${GFX_TEST_DIR}/fuzz/image_decode_fuzz.cpp)
  target_compile_definitions(platform_gdi_image_replay PRIVATE TRV_FUZZ_REPLAY)
  target_link_libraries(platform_gdi_image_replay PRIVATE trvplatform)
  add_test(NAME platform_gdi_image_replay
    COMMAND platform_gdi_image_replay ${GFX_TEST_DIR}/data/small.bmp ${GFX_TEST_DIR}/data/small.png
            ${GFX_TEST_DIR}/data/red_150dpi.jpg)
endif()
