# The network reachability reader: the kernel's route tables.
#   mkdir -p corpus && build/fuzz/fuzz/net_reachability_fuzz -dict=fuzz/net_reachability.dict corpus fuzz/seeds/net_reachability
vestige_fuzz(net_reachability_fuzz vestige_net)
