# Fuzz target for the asset readers (archives, pictures, sounds, materials,
# meshes, templates). libFuzzer needs clang: configure with
#   CC=clang CXX=clang++ cmake -DVESTIGE_FUZZ=ON ...
# and run  build/<dir>/fuzz/assets_fuzz -max_total_time=60
option(VESTIGE_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(VESTIGE_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND TARGET vestige_assets
   AND NOT TARGET assets_fuzz)
  add_executable(assets_fuzz ${CMAKE_CURRENT_LIST_DIR}/assets_fuzz.cpp)
  target_compile_options(assets_fuzz PRIVATE -fsanitize=fuzzer)
  target_link_options(assets_fuzz PRIVATE -fsanitize=fuzzer)
  target_link_libraries(assets_fuzz PRIVATE vestige_assets)
  set_target_properties(assets_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endif()
