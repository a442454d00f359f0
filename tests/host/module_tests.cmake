# The module's load protocol, command registration and entity writer.
if(TARGET kv_module)
  kv_add_test(host_module_test
    SOURCES module_load_test.cpp entity_writer_test.cpp flatten_command_test.cpp
    LIBS kv_module)
  target_include_directories(host_module_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/sat)
  add_dependencies(host_module_test kelvarno)
  target_compile_definitions(host_module_test PRIVATE
    KV_MODULE_PATH="$<TARGET_FILE:kelvarno>")
endif()
