if(TARGET vestige_core AND TARGET vestige_headless)
  vestige_bench(tag_store_bench vestige_core vestige_headless)
endif()
