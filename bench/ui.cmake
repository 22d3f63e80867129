# UI runtime: ray casts and layout passes over a screen of many elements.
vestige_bench(ui_raycast_bench vestige_ui vestige_headless)
