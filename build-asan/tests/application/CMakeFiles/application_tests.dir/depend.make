# Empty dependencies file for application_tests.
# This may be replaced when dependencies are built.
