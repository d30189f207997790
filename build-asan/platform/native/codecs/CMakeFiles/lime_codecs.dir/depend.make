# Empty dependencies file for lime_codecs.
# This may be replaced when dependencies are built.
