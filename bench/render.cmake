# Frame time of the renderer at 1920x1080 on Mesa's software rasteriser.
# Run with LP_NUM_THREADS=2 to match the reference figures in docs/rendering.md.
# The home-screen case opens the demo site with the app's component types.
vestige_bench(render_frame_bench vestige_app vestige_desktop vestige_headless vestige_ui vestige_assets)
target_compile_definitions(render_frame_bench PRIVATE VESTIGE_DEMO_DIR="${PROJECT_SOURCE_DIR}/site/demo")
# Time to the first frame and memory per character of a long text in a scroll view.
vestige_bench(render_text_bench vestige_desktop vestige_headless vestige_ui vestige_assets)
# A framed text panel: sliced and tiled frames, justified text and wheel
# scrolling, each as a ratio to a plain panel drawn alternately in the same run.
vestige_bench(render_panel_bench vestige_desktop vestige_headless vestige_ui vestige_assets)
