# The protocol records that the monitors, the rendering library, the SDK library, the property
# sheets and the status program share: status and magnetic records, the network-settings reply,
# the printer-data code table, the command frames and the second family's packets and records.
add_library(trvcommon_protocol STATIC
  ${CMAKE_CURRENT_LIST_DIR}/command_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printer_data_codes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sarnet_protocol.cpp)
target_include_directories(trvcommon_protocol PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(trvcommon_protocol PUBLIC trvplatform)
trv_warnings(trvcommon_protocol)
