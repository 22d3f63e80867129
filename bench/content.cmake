if(TARGET vestige_content)
  vestige_bench(content_xml_bench vestige_content)
endif()
