# Frame time of the renderer at 1920x1080 on Mesa's software rasteriser.
# Run with LP_NUM_THREADS=2 to match the reference figures in docs/rendering.md.
vestige_bench(render_frame_bench vestige_desktop vestige_headless vestige_ui vestige_assets)
