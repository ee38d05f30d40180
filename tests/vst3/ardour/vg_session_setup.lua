-- Loaded by the headless session scripts (dofile): the dummy backend, a new session, a track with
-- the plug-in at index 0 and its parameters set in plain values from "index=value" arguments.
local M = {}

function M.fail(msg) print("VG-FAIL: " .. msg); os.exit(1) end

-- The dummy backend on `device` at 48 kHz with `buffer` frames, and a new session in dir/name
-- holding one track of `inputs` inputs and two outputs with the plug-in first on it.
-- Returns the session, the track and the plug-in.
function M.session_with_plugin(dir, name, device, buffer, inputs)
  local backend = AudioEngine:set_backend("None (Dummy)", "", "")
  if not backend then M.fail("no dummy backend") end
  backend:set_device_name(device)
  backend:set_sample_rate(48000)
  backend:set_buffer_size(buffer)

  local s = create_session(dir, name, 48000)
  if not s then M.fail("create_session") end
  local tracks = s:new_audio_track(inputs, 2, nil, 1, "VT", ARDOUR.PresentationInfo.max_order,
                                   ARDOUR.TrackMode.Normal, true)
  local track = tracks:front()
  if not track then M.fail("no track") end
  local plugin = ARDOUR.LuaAPI.new_plugin(s, "Velvet Grind", ARDOUR.PluginType.VST3, "")
  if plugin:isnil() then M.fail("plug-in not found") end
  if not track:add_processor_by_index(plugin, 0, nil, true) then M.fail("add_processor") end
  return s, track, plugin
end

-- Sets each "index=value" of args[first..]; calls check(index, value) after each when given.
function M.set_params(plugin, args, first, check)
  for i = first, #args do
    local index, value = string.match(args[i], "^(%d+)=([-%d%.]+)$")
    index, value = tonumber(index), tonumber(value)
    if not ARDOUR.LuaAPI.set_processor_param(plugin, index, value) then
      M.fail("set_processor_param " .. args[i])
    end
    if check then check(index, value) end
  end
end

return M
