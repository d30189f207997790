# Empty dependencies file for korvel.
# This may be replaced when dependencies are built.
