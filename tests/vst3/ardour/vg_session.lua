-- Headless session: a stereo track (VG_TRACK_INPUTS=1: a mono one) with the plug-in at index 0, parameters set in plain values,
-- about two seconds recorded from the dummy backend's sine device, then saved.
-- Arguments: session folder, session name, then pairs "index=value".
local dir, name = arg[1], arg[2]
local here = debug.getinfo(1, "S").source:match("^@(.*/)") or "./"
local setup = dofile(here .. "vg_session_setup.lua")
local fail = setup.fail
local inputs = tonumber(os.getenv("VG_TRACK_INPUTS") or "2")
local s, track, plugin = setup.session_with_plugin(dir, name, "Sine Wave", 512, inputs)
setup.set_params(plugin, arg, 3, function(index, value)
  local back = ARDOUR.LuaAPI.get_processor_param(plugin, index, true)
  if math.abs(back - value) > 1e-3 then fail("read back " .. index .. " = " .. back) end
  print(string.format("VG-PARAM %d %.6f", index, back))
end)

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
