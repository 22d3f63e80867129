# The Wavefront OBJ reader with its materials libraries: an OBJ, a line
# "=====", then the .mtl every mtllib line of it names. Seeds are parts of the
# demo's scale model (fuzz/seeds/mesh_obj):
#   build/fuzz/fuzz/mesh_obj_fuzz -dict=fuzz/mesh_obj.dict -max_total_time=60 \
#     build/fuzz/corpus-mesh_obj fuzz/seeds/mesh_obj
vestige_fuzz(mesh_obj_fuzz vestige_assets vestige_render)
