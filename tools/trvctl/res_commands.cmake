# The "res" commands of trvctl as a small library: the trvctl program links it, and the resource
# tests run the commands in-process.
if(NOT TARGET trvctl_res)
  add_library(trvctl_res STATIC ${CMAKE_CURRENT_LIST_DIR}/res_commands.cpp)
  target_include_directories(trvctl_res PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(trvctl_res PUBLIC trvplatform)
  trv_warnings(trvctl_res)
endif()
