# Empty dependencies file for sound_tests.
# This may be replaced when dependencies are built.
