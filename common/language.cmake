# The language table and the loader of the language libraries. trvcommon_language is the
# user-interface library's loader (with dialog texts, units and navigation offset);
# trvcommon_language_render is the rendering library's loader; both share one table.
add_library(trvcommon_language STATIC
  ${CMAKE_CURRENT_LIST_DIR}/language_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/language_core.cpp
  ${CMAKE_CURRENT_LIST_DIR}/language_ui.cpp)
target_include_directories(trvcommon_language PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(trvcommon_language PUBLIC trvplatform)
trv_warnings(trvcommon_language)

add_library(trvcommon_language_render STATIC
  ${CMAKE_CURRENT_LIST_DIR}/language_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/language_core.cpp
  ${CMAKE_CURRENT_LIST_DIR}/language_render.cpp)
target_include_directories(trvcommon_language_render PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(trvcommon_language_render PUBLIC trvplatform)
trv_warnings(trvcommon_language_render)

# The table alone, for the monitor, which loads one text of a language library by itself.
add_library(trvcommon_language_table STATIC ${CMAKE_CURRENT_LIST_DIR}/language_table.cpp)
target_include_directories(trvcommon_language_table PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(trvcommon_language_table PUBLIC trvplatform)
trv_warnings(trvcommon_language_table)
