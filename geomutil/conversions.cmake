target_sources(kv_geomutil PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/curve_offset.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/surface_conversions.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/parameter_curves.cpp)
