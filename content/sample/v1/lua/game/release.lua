-- What this release of the content is.
return {
  version = "v1",
  notes = "the packaged release",
  level = 1,
  bundles = { { name = "ui/hello" }, { name = "config", text = true } },
}
