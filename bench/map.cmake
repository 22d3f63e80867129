# The site map's frame with 50 POI buttons, panned and zoomed, against the map
# picture alone in the same run; and the frames a location update takes to
# reach the visitor's position and the marker.
vestige_bench(map_view_bench vestige_map vestige_desktop vestige_headless vestige_render vestige_ui vestige_assets
  vestige_test_support)
