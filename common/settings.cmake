# The settings core: the settings record, its defaults, merge and conversion, the card form, the
# printer-wide record and the spooler helpers that the user-interface and rendering libraries share.
add_library(trvcommon_settings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/devmode_defaults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devmode_merge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/devmode_describe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/card_forms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printer_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spooler_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/name_fields.cpp)
target_include_directories(trvcommon_settings PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(trvcommon_settings PUBLIC trvcommon_models trvcommon_protocol trvplatform)
trv_warnings(trvcommon_settings)
