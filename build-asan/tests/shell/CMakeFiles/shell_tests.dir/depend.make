# Empty dependencies file for shell_tests.
# This may be replaced when dependencies are built.
