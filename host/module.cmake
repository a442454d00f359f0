# The module: entry, command and entity writer. The code is compiled once and goes into
# a static library for the tests and into the loadable module for the host.
add_library(kv_module_objects OBJECT
  kelvarno_app.cpp
  flatten_command.cpp
  entity_writer.cpp
)
target_include_directories(kv_module_objects PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kv_module_objects PUBLIC kv_sat kv_convert kv_fitting kv_flatten acad acge)
set_target_properties(kv_module_objects PROPERTIES
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

add_library(kv_module STATIC $<TARGET_OBJECTS:kv_module_objects> $<TARGET_OBJECTS:acrxapi>)
target_include_directories(kv_module PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kv_module PUBLIC kv_sat kv_convert kv_fitting kv_flatten acad acge)

# Loaded by the host; exports acrxEntryPoint and acrxGetApiVersion only.
add_library(kelvarno MODULE module_hooks.cpp
  $<TARGET_OBJECTS:kv_module_objects> $<TARGET_OBJECTS:acrxapi>)
target_link_libraries(kelvarno PRIVATE kv_sat kv_convert kv_fitting kv_flatten acad acge ${CMAKE_DL_LIBS})
# The libraries linked in stay private to the module: exported template statics would be
# unique symbols, which keep the module from ever unloading.
target_link_options(kelvarno PRIVATE -Wl,--exclude-libs,ALL)
set_target_properties(kelvarno PROPERTIES PREFIX "" SUFFIX ".arx"
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
