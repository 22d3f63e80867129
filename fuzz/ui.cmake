# The animator controller reader (.animator.xml content files).
vestige_fuzz(animator_controller_fuzz vestige_ui)
