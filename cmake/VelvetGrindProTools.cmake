# vg_hidden_visibility(t...): compiles the targets with hidden symbols, as everything that goes
# into a loadable bundle is.
function(vg_hidden_visibility)
  foreach(t ${ARGN})
    if(TARGET ${t})
      set_target_properties(${t} PROPERTIES CXX_VISIBILITY_PRESET hidden
                            VISIBILITY_INLINES_HIDDEN ON)
    endif()
  endforeach()
endfunction()

# vg_bundle(<target> OUTPUT_NAME n EXPORTS file.map LIBS l... ENTRIES sym...)
# A MODULE library <n>.so in the build's bin folder, linked from static libraries, exporting
# only what the version script lists, with symbols bound inside the bundle (-Bsymbolic) so that
# a process holding other copies of the same code can load it.
function(vg_bundle target)
  cmake_parse_arguments(A "" "OUTPUT_NAME;EXPORTS" "SOURCES;LIBS;ENTRIES" ${ARGN})
  add_library(${target} MODULE ${A_SOURCES})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${A_OUTPUT_NAME}
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                        LINK_DEPENDS ${A_EXPORTS})
  target_link_libraries(${target} PRIVATE ${A_LIBS})
  set(undefined "")
  foreach(e ${A_ENTRIES})
    list(APPEND undefined "-Wl,--undefined=${e}")
  endforeach()
  target_link_options(${target} PRIVATE ${undefined} "-Wl,--version-script=${A_EXPORTS}"
                      "-Wl,-Bsymbolic")
endfunction()
