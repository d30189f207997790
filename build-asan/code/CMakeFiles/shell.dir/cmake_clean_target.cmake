file(REMOVE_RECURSE
  "libshell.a"
)
