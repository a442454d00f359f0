target_sources(kv_geomutil PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/bezier_basis.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vector_helpers.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hermite_span.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/curve_tessellation.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/part_tessellation.cpp)
