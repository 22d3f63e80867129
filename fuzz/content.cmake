# The content readers: documents, tag selection, the circuit list merge.
if(TARGET vestige_content AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  vestige_fuzz(content_xml_fuzz vestige_content)
endif()
