-- Headless session: a stereo track (VG_TRACK_INPUTS=1: a mono one) with the plug-in at index 0, parameters set in plain values,
-- about two seconds recorded from the dummy backend's sine device, then saved.
-- Arguments: session folder, session name, then pairs "index=value".
local dir, name = arg[1], arg[2]
local function fail(msg) print("VG-FAIL: " .. msg); os.exit(1) end

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
if not backend then fail("no dummy backend") end
backend:set_device_name("Sine Wave")
backend:set_sample_rate(48000)
backend:set_buffer_size(512)

local s = create_session(dir, name, 48000)
if not s then fail("create_session") end

local inputs = tonumber(os.getenv("VG_TRACK_INPUTS") or "2")
local tracks = s:new_audio_track(inputs, 2, nil, 1, "VT", ARDOUR.PresentationInfo.max_order,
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
  local back = ARDOUR.LuaAPI.get_processor_param(plugin, index, true)
  if math.abs(back - value) > 1e-3 then fail("read back " .. index .. " = " .. back) end
  print(string.format("VG-PARAM %d %.6f", index, back))
end

track:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
ARDOUR.LuaAPI.usleep(200000)
s:maybe_enable_record(false)
s:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(tonumber(os.getenv("VG_RECORD_US") or "2200000"))
s:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(500000)
track:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
for _ = 1, 50 do
  if track:rec_enable_control():get_value() == 0 then break end
  ARDOUR.LuaAPI.usleep(100000)
end
if track:rec_enable_control():get_value() ~= 0 then fail("rec-enable stays on") end
s:save_state("", false, false, false, false, false)
close_session()
print("VG-OK")
