# Asset archives: opening an archive of 12 stored 2048x2048 JPEG faces and
# decoding them all, beside plain libjpeg-turbo decoding of the same faces.
pkg_check_modules(VESTIGE_BENCH_TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)
vestige_bench(archive_decode_bench vestige_assets PkgConfig::VESTIGE_BENCH_TURBOJPEG)
