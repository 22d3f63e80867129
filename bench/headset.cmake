# The headset build's stereo frame of a demo POI against the mono frame of the
# same POI at the same window size, drawn in turns in one run; needs the
# generated demo content.
vestige_bench(headset_stereo_bench vestige_app vestige_desktop vestige_headless vestige_headset)
vestige_uses_demo_content(headset_stereo_bench)
