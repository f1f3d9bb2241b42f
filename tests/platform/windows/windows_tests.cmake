# Suites of the window system: messages and queues, timers on the virtual clock, dialogs from a
# small resource module, controls, property sheets and the common property-sheet library, message
# boxes and file dialogs answered by the automation, painting and PNG output, shell and menus.
include(TrvResources)
set(WIN_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})

trv_compile_rc(trvwinres_res SOURCE ${WIN_TEST_DIR}/fixture.rc
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/windows/fixture.res)
trv_resource_module(trvwinres RES ${trvwinres_res})

set(WIN_TEST_DEPENDS trvwinres compstui comdlg32 comctl32 hhctrl htui)
foreach(suite messages timers dialogs controls propsheet paint shell)
  trv_test(platform_windows_${suite} SOURCES ${WIN_TEST_DIR}/${suite}_test.cpp
    LIBS trvplatform DEPENDS ${WIN_TEST_DEPENDS})
  target_include_directories(platform_windows_${suite} PRIVATE ${WIN_TEST_DIR})
endforeach()

# Resources embedded in a program: the suite carries the fixture's resources itself.
trv_compile_rc(program_resources_res SOURCE ${WIN_TEST_DIR}/program_resources.rc
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/windows/program_resources.res)
trv_test(platform_windows_program_resources SOURCES ${WIN_TEST_DIR}/program_resources_test.cpp
  LIBS trvplatform DEPENDS ${WIN_TEST_DEPENDS})
target_include_directories(platform_windows_program_resources PRIVATE ${WIN_TEST_DIR})
set_target_properties(platform_windows_program_resources PROPERTIES ENABLE_EXPORTS ON)
trv_embed_resources(platform_windows_program_resources ${program_resources_res})
