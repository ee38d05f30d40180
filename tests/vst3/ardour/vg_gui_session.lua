-- Headless session for the GUI rows: a stereo track with the plug-in at index 0, parameters
-- set in plain values, nothing recorded, saved; prints "VG-IDS <route id> <processor id>" (the
-- host names the plug-in's window after them) and "VG-OK".
-- Arguments: session folder, session name, then pairs "index=value".
local dir, name = arg[1], arg[2]
local function fail(msg) print("VG-FAIL: " .. msg); os.exit(1) end

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
if not backend then fail("no dummy backend") end
backend:set_device_name("Silence")
backend:set_sample_rate(48000)
backend:set_buffer_size(1024)

local s = create_session(dir, name, 48000)
if not s then fail("create_session") end
local tracks = s:new_audio_track(2, 2, nil, 1, "VT", ARDOUR.PresentationInfo.max_order,
                                 ARDOUR.TrackMode.Normal, true)
local track = tracks:front()
if not track then fail("no track") end
local plugin = ARDOUR.LuaAPI.new_plugin(s, "Velvet Grind", ARDOUR.PluginType.VST3, "")
if plugin:isnil() then fail("plug-in not found") end
if not track:add_processor_by_index(plugin, 0, nil, true) then fail("add_processor") end
for i = 3, #arg do
  local index, value = string.match(arg[i], "^(%d+)=([-%d%.]+)$")
  index, value = tonumber(index), tonumber(value)
  if not ARDOUR.LuaAPI.set_processor_param(plugin, index, value) then
    fail("set_processor_param " .. arg[i])
  end
end
-- The plug-in takes the values in its next process calls, and its state then holds them.
ARDOUR.LuaAPI.usleep(300000)
print("VG-IDS " .. track:to_stateful():id():to_s() .. " " .. plugin:to_stateful():id():to_s())
s:save_state("", false, false, false, false, false)
close_session()
print("VG-OK")
