# UI runtime: ray casts and layout passes over a screen of many elements.
if(TARGET vestige_ui AND TARGET vestige_headless)
  vestige_bench(ui_raycast_bench vestige_ui vestige_headless)
endif()
