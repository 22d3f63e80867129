# Orbiting a 500k-triangle textured model at 1920x1080 with the 3D viewer,
# against a bare draw of the same mesh with one textured shader, in one run:
#   LP_NUM_THREADS=4 ./model_orbit_bench
vestige_bench(model_orbit_bench vestige_model vestige_desktop vestige_headless vestige_render vestige_assets)
