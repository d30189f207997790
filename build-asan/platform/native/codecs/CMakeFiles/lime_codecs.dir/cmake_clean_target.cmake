file(REMOVE_RECURSE
  "liblime_codecs.a"
)
