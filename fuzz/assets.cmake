# The asset readers: zip archives, pictures, sounds, materials, meshes, templates.
if(TARGET vestige_assets AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  vestige_fuzz(assets_fuzz vestige_assets)
endif()
