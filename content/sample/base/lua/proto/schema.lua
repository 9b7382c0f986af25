-- The protocol schema of the sample, a serialized FileDescriptorSet made by
--   protoc --descriptor_set_out=schema.pb sample.proto
-- from:
--   syntax = "proto3";
--   package sample;
--   message Hero { string name = 1; int32 level = 2; repeated string items = 3; }
return "\010f\010\012sample.proto\018\006sample\034F\010\004Hero\018\018\010\004name\024\001 \001(\009R\004name\018\020\010\005level\024\002 \001(\005R\005level\018\020\010\005items\024\003 \003(\009R\005itemsb\006proto3"
