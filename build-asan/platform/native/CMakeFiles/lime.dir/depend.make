# Empty dependencies file for lime.
# This may be replaced when dependencies are built.
