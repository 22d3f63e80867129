# The device's sysfs readers: power supplies, an IIO accelerometer, a backlight.
#   mkdir -p corpus && build/fuzz/fuzz/device_sysfs_fuzz -dict=fuzz/device_sysfs.dict corpus fuzz/seeds/device_sysfs
vestige_fuzz(device_sysfs_fuzz vestige_device)
