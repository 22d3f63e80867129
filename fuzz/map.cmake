# The site map's reader: a plan.xml, built into the map in the guided and the
# playful visit. Seeds are the demo site's plan and variants (fuzz/seeds/map_plan):
#   build/fuzz/fuzz/map_plan_fuzz -dict=fuzz/map_plan.dict -max_total_time=60 \
#     build/fuzz/corpus-map-plan fuzz/seeds/map_plan
vestige_fuzz(map_plan_fuzz vestige_map vestige_headless)
