# Empty dependencies file for Quendrix.
# This may be replaced when dependencies are built.
