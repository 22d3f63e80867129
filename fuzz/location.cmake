# The recorded-track reader (GPX and CSV) and its replay.
#   mkdir -p corpus && build/fuzz/fuzz/location_track_fuzz -dict=fuzz/location_track.dict corpus fuzz/seeds/location_track
vestige_fuzz(location_track_fuzz vestige_location)
