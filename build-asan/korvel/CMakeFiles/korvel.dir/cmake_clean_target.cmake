file(REMOVE_RECURSE
  "libkorvel.a"
)
