# The animator controller reader (.animator.xml content files).
if(TARGET vestige_ui AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  vestige_fuzz(animator_controller_fuzz vestige_ui)
endif()
