-- The sample game: reports the content it runs on, uses the services the client offers the scripts,
-- then quits. Every step prints a "sample:" line.
local cjson = require "cjson"
local pb = require "pb"
local greeter = require "game.greeter"
local release = require "game.release"
local schema = require "proto.schema"

local frames = 0

local function CountFrame()
  frames = frames + 1
end

local function Quit(code)
  print("sample: quitting with " .. code)
  UpdateBeat:Remove(CountFrame)
  Application.Quit(code)
end

local function ShowNews()
  -- Only newer releases ship the news module.
  local ok, news = pcall(require, "game.news")
  if ok then
    print("sample: news: " .. news.headline)
  else
    print("sample: no news in this release")
  end
end

local function ShowProtocol()
  assert(pb.load(schema), "the schema did not load")
  local bytes = pb.encode("sample.Hero", { name = greeter.name, level = release.level, items = { "sword", "map" } })
  local hero = pb.decode("sample.Hero", bytes)
  print(string.format("sample: pb round trip %s level %d with %d items (%d bytes)", hero.name, hero.level,
    #hero.items, #bytes))
end

local function ShowBundles()
  local res = LuaHelper.GetResManager()
  for _, bundle in ipairs(release.bundles) do
    -- A load without an asset name gives the bundle's first asset.
    local asset = res:Load(bundle.name)
    if not asset then
      print("sample: bundle " .. bundle.name .. " missing")
    elseif bundle.text then
      print("sample: bundle " .. bundle.name .. ": " .. (asset.text:gsub("%s+$", "")))
    else
      print("sample: bundle " .. bundle.name .. ": " .. asset.name)
    end
  end
  local names = {}
  for name, info in pairs(res:GetLoadedAssetBundles()) do
    names[#names + 1] = name .. "(" .. info.m_ReferencedCount .. ")"
  end
  table.sort(names)
  print("sample: bundles in memory: " .. table.concat(names, " "))
end

-- The websocket message's bytes back from its "01-AB" form.
local function FromHex(text)
  return (text:gsub("(%x%x)-?", function(pair) return string.char(tonumber(pair, 16)) end))
end

-- Sends a ByteBuffer payload to the development server's websocket echo and reads the echo back.
local function SocketEcho(done)
  if AppConst.SocketAddress == "" or AppConst.SocketPort == 0 then
    print("sample: no websocket server set")
    return done()
  end
  local net = LuaHelper.GetNetManager()
  local url = "ws://" .. AppConst.SocketAddress .. ":" .. AppConst.SocketPort .. "/"
  local ws = net:CreateSocket(url)
  local function finish(line)
    print("sample: websocket " .. line)
    net.OnSocketMsg = nil
    done()
  end
  net.OnSocketMsg = function(ev)
    if ev.ws ~= ws then return end
    if ev.type == 4 then
      local out = ByteBuffer.New()
      out:WriteShort(101)
      out:WriteString("hello socket")
      ws:SendBytes(out:ToBytes())
    elseif ev.type == 2 then
      local echo = ByteBuffer.New(FromHex(ev.msg))
      print(string.format("sample: websocket echo %d %s (%s)", echo:ReadShort(), echo:ReadString(), ev.msg))
      ws:CloseAsync(1000, "done")
    elseif ev.type == 3 then
      finish("closed " .. ev.code)
    elseif ev.type == 1 then
      finish("error " .. tostring(ev.msg))
    end
  end
  print("sample: websocket " .. url)
  ws:ConnectAsync()
end

-- The panel the client opens from the bundle ui/hello on the UI layer: its LuaBehaviour calls the
-- table named after the panel's object.
Hello = {
  Awake = function(go) print("sample: panel " .. go.name .. " awake under " .. go.parent.name) end,
  Start = function() print("sample: panel Hello started") end,
}

local function ShowServices()
  local sound = LuaHelper.GetSoundManager()
  sound:PlayMusic("theme")
  sound:PlaySound("click")
  print("sample: sound: music theme, effect click")
  local pools = LuaHelper.GetPoolManager()
  pools:CreatePool("coins", Engine.GameObject.New("Coin"), 2, 2)
  local coin = pools:Get("coins")
  print(string.format("sample: pool coins gave %s (active %s)", coin.name, tostring(coin.activeSelf)))
  pools:Release("coins", coin)
  print(string.format("sample: pool coins took %s back (active %s)", coin.name, tostring(coin.activeSelf)))
end

-- The first scene's "StartButton": each press is reported once, the first time.
local function BindStartButton()
  local game = QN_Game.Instance
  local button = game and game.UICanvasTf and Util.Child(game.UICanvasTf, "StartButton")
  if not button then
    print("sample: no start button")
    return
  end
  local pressed = false
  LuaHelper.AddOnClick(button, function()
    if pressed then return end
    pressed = true
    print("sample: start button pressed")
  end)
end

local function Request()
  local net = LuaHelper.GetNetManager()
  local body = cjson.encode({ cmd = "sample.hello", name = greeter.name })
  local url = AppConst.WebUrl .. "api/sample"
  print("sample: POST " .. url)
  net:HttpPost(url, body, "sample-token", "1001", function(code, text)
    if code ~= 1 then
      print("sample: request failed: " .. tostring(text))
      return Quit(1)
    end
    local reply = cjson.decode(text)
    print(string.format("sample: reply cmd=%s playerid=%s digest=%s: %s", tostring(reply.cmd),
      tostring(reply.playerid), tostring(reply.digest), tostring(reply.greeting)))
    SocketEcho(function() Quit(0) end)
  end)
end

function Main()
  print("sample: Main, content " .. release.version .. " (" .. release.notes .. ")")
  print("sample: " .. greeter.Hello("player"))
  local doc = cjson.decode('{"hero": "Aria", "level": 3}')
  print("sample: cjson " .. doc.hero .. " level " .. doc.level .. " -> " .. cjson.encode({ ok = true }))
  ShowNews()
  ShowProtocol()
  ShowBundles()
  ShowServices()
  BindStartButton()
  UpdateBeat:Add(CountFrame)
  StartCoroutine(function()
    WaitForSeconds(0.5)
    print(string.format("sample: waited 0.5 s, UpdateBeat ran %s", frames > 0 and "every frame" or "never"))
    Request()
  end)
end

function AppQuit()
  print("sample: AppQuit")
end
