target_sources(kv_geomutil PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/polygon_helpers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/seam_direction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/surface_recognition.cpp
  ${CMAKE_CURRENT_LIST_DIR}/curve_chains.cpp)
