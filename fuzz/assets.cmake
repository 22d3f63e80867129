# The asset readers: zip archives, pictures, sounds, materials, meshes, templates.
vestige_fuzz(assets_fuzz vestige_assets)
