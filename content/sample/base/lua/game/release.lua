-- What this release of the content is. The packed releases (v1/, v2/) each bring their own; this one
-- is read when the scripts run straight from the source folders (client --project content/sample/project).
return {
  version = "dev",
  notes = "scripts from the source folder",
  level = 1,
  bundles = { { name = "ui/hello" }, { name = "config", text = true } },
}
