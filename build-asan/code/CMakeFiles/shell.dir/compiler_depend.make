# Empty compiler generated dependencies file for shell.
# This may be replaced when dependencies are built.
