-- A module in a subfolder: required as "game.greeter".
local M = { name = "Aria" }

function M.Hello(who)
  return "hello, " .. who .. ", from " .. M.name
end

return M
