# matwright_add_internals(LIBRARY PRIVATE_DIR)
# Makes LIBRARY_internals: LIBRARY with its private headers (PRIVATE_DIR) on
# the include path, for the library's own tests, benchmarks and fuzz targets.
# Everyone else links LIBRARY and sees only its public headers.
function(matwright_add_internals library private_dir)
  add_library(${library}_internals INTERFACE)
  target_include_directories(${library}_internals INTERFACE ${private_dir})
  target_link_libraries(${library}_internals INTERFACE ${library})
endfunction()
