-- What this release of the content is.
return {
  version = "v2",
  notes = "the spring update",
  level = 2,
  bundles = { { name = "ui/hello" }, { name = "config", text = true }, { name = "events/spring", text = true } },
}
