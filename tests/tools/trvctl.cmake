# trvctl's suites: the program run against temporary machine roots, with stand-ins for the
# driver's user-interface library (one of them without DrvConvertDevMode).
if(TARGET trvctl)
  add_library(trvfakeui MODULE ${CMAKE_CURRENT_LIST_DIR}/trvctl_fake_ui.cpp)
  set_target_properties(trvfakeui PROPERTIES PREFIX "")
  target_compile_definitions(trvfakeui PRIVATE TRVCTL_FAKE_CONVERT)
  target_link_libraries(trvfakeui PRIVATE trvplatform)
  add_library(trvfakeui_noconvert MODULE ${CMAKE_CURRENT_LIST_DIR}/trvctl_fake_ui.cpp)
  set_target_properties(trvfakeui_noconvert PROPERTIES PREFIX "")
  target_link_libraries(trvfakeui_noconvert PRIVATE trvplatform)
  trv_test(tools_trvctl SOURCES ${CMAKE_CURRENT_LIST_DIR}/trvctl_test.cpp
           LIBS trvplatform trvcommon_models trvcommon_settings trvsim_core sqlite3
           DEPENDS trvctl trvspool trvprint trvfakeui trvfakeui_noconvert)
endif()
