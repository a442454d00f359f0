kv_add_test(geomutil_polygons_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/polygon_helpers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/seam_direction_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/surface_recognition_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/curve_chains_test.cpp
  LIBS kv_geomutil)
