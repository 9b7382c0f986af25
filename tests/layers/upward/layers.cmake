set(CLIENT_LAYERS
  low
  high
)
