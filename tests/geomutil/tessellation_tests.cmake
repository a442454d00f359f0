kv_add_test(geomutil_tessellation_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/bezier_basis_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/vector_helpers_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hermite_span_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/curve_tessellation_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/part_tessellation_test.cpp
  LIBS kv_geomutil)
