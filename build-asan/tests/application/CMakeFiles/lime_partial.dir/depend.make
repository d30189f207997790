# Empty dependencies file for lime_partial.
# This may be replaced when dependencies are built.
