kv_add_test(geomutil_conversions_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/curve_offset_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/surface_conversions_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parameter_curves_test.cpp
  LIBS kv_geomutil)
