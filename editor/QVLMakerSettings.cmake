# Build settings of the maker's texts (editor/QVLMakerSettings.h). The web site is checked here:
# an absolute https address with a host and without a trailing slash.
set(VG_MAKER_WEB_SITE "https://www.quorvale.example" CACHE STRING "The maker's web site")
set(VG_MAKER_TAGLINE "Drive pedals from circuits" CACHE STRING "Tagline of the about view")
set(VG_MAKER_NOTICE "(c) 2026 Quorvale" CACHE STRING
    "Notice line of the about view")
if(NOT VG_MAKER_WEB_SITE MATCHES "^https://[A-Za-z0-9.-]+(:[0-9]+)?(/[^ \"]*[^/ \"])?$")
  message(FATAL_ERROR "VG_MAKER_WEB_SITE must be an absolute https address without a trailing "
                      "slash, not '${VG_MAKER_WEB_SITE}'")
endif()
foreach(v VG_MAKER_TAGLINE VG_MAKER_NOTICE)
  if(${v} MATCHES "[\"\\\\]")
    message(FATAL_ERROR "${v} must hold no quote or backslash")
  endif()
endforeach()

# Gives a target the settings (PUBLIC: whoever includes the header sees the same values).
function(vg_maker_settings target)
  target_compile_definitions(${target} PUBLIC
    "QVL_MAKER_WEB_SITE=\"${VG_MAKER_WEB_SITE}\""
    "QVL_MAKER_TAGLINE=\"${VG_MAKER_TAGLINE}\""
    "QVL_MAKER_NOTICE=\"${VG_MAKER_NOTICE}\"")
endfunction()
