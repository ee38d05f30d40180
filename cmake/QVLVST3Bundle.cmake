# vg_vst3_bundle(<name> SOURCES s... LIBS l...)
# A VST3 bundle <name>.vst3/Contents/x86_64-linux/<name>.so in the build tree, with
# Contents/Resources/ beside it. Only the module entry points are exported (hidden visibility
# and a version script); every symbol must resolve at link time.
set(VG_VST3_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/QVLVST3Exports.map)

function(vg_vst3_bundle name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  set(bundle ${CMAKE_BINARY_DIR}/${name}.vst3)
  add_library(${name} MODULE ${A_SOURCES})
  vg_warnings(${name})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/x86_64-linux
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${VG_VST3_EXPORTS_MAP})
  target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,--version-script=${VG_VST3_EXPORTS_MAP})
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}/Contents/Resources)
  set_property(TARGET ${name} PROPERTY VG_BUNDLE_DIR ${bundle})
endfunction()
