# Empty dependencies file for korvel-dump.
# This may be replaced when dependencies are built.
