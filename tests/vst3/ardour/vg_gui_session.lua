-- Headless session for the GUI rows: a stereo track with the plug-in at index 0, parameters
-- set in plain values, nothing recorded, saved; prints "VG-IDS <route id> <processor id>" (the
-- host names the plug-in's window after them) and "VG-OK".
-- Arguments: session folder, session name, then pairs "index=value".
local dir, name = arg[1], arg[2]
local here = debug.getinfo(1, "S").source:match("^@(.*/)") or "./"
local setup = dofile(here .. "vg_session_setup.lua")
local fail = setup.fail
local s, track, plugin = setup.session_with_plugin(dir, name, "Silence", 1024, 2)
setup.set_params(plugin, arg, 3)
-- The plug-in takes the values in its next process calls, and its state then holds them.
ARDOUR.LuaAPI.usleep(300000)
print("VG-IDS " .. track:to_stateful():id():to_s() .. " " .. plugin:to_stateful():id():to_s())
s:save_state("", false, false, false, false, false)
close_session()
print("VG-OK")
