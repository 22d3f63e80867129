# Entering a POI of the demo site (twelve 2048-pixel faces) against plain
# libjpeg-turbo decoding of the same faces; needs the generated demo content.
pkg_check_modules(VESTIGE_BENCH_PANO_TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
vestige_bench(panorama_entry_bench vestige_app vestige_desktop vestige_headless vestige_panorama
  PkgConfig::VESTIGE_BENCH_PANO_TURBOJPEG)
vestige_uses_demo_content(panorama_entry_bench)
# The panorama's frame (blend, 50 pictos, dial, top bar) against the bare blended
# sky, and a period change rebuilding 100 pictos against an unchanged frame.
vestige_bench(panorama_view_bench vestige_desktop vestige_headless vestige_panorama vestige_ui vestige_assets
  vestige_test_support)
# 2,000 text pictos against 2,000 slideshow pictos, a frame with the render and
# a headless frame, the two kinds drawn alternately in the same run.
vestige_bench(panorama_picto_kinds_bench vestige_desktop vestige_headless vestige_panorama vestige_ui
  vestige_assets vestige_test_support)
