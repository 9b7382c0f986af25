-- New in v2.
return {
  headline = "the spring festival has begun",
}
