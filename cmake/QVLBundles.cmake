# The loadable bundles of the three host formats, made by one function.
#
# vg_bundle(<name> SOURCES s... LIBS l... EXPORTS file.map
#           [FOLDER ext] [FLAVOUR f] [ENTRIES sym...] [SYMBOLIC])
# A MODULE library <name>.so linked from the product's static libraries. Symbols are hidden and
# a version script exports only what the host calls; every symbol must resolve at link time.
#   FOLDER ext  the bundle folder <name>.<ext>/Contents/x86_64-linux/<name>.so in the build
#               tree, with Contents/Resources beside it; without, <build>/bin/<name>.so
#   FLAVOUR f   the bundle's own sources are compiled in flavour f
#   ENTRIES     entry points that live in a static library: kept although nothing refers to them
#   SYMBOLIC    symbols bound inside the bundle (-Bsymbolic), so that a process holding other
#               copies of the same code can load it
# The bundle's folder (or bin folder) is the target's property VG_BUNDLE_DIR.
function(vg_bundle name)
  cmake_parse_arguments(A "SYMBOLIC" "EXPORTS;FOLDER;FLAVOUR" "SOURCES;LIBS;ENTRIES" ${ARGN})
  if(A_FOLDER)
    set(dir ${CMAKE_BINARY_DIR}/${name}.${A_FOLDER})
    set(output ${dir}/Contents/x86_64-linux)
  else()
    set(dir ${CMAKE_BINARY_DIR}/bin)
    set(output ${dir})
  endif()
  add_library(${name} MODULE ${A_SOURCES})
  if(A_FLAVOUR)
    vg_set_flavour(${name} ${A_FLAVOUR})
  endif()
  vg_warnings(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".so" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${output}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${A_EXPORTS}
    VG_BUNDLE_DIR ${dir})
  set(options -Wl,--no-undefined "-Wl,--version-script=${A_EXPORTS}")
  foreach(e ${A_ENTRIES})
    list(APPEND options "-Wl,--undefined=${e}")
  endforeach()
  if(A_SYMBOLIC)
    list(APPEND options -Wl,-Bsymbolic)
  endif()
  target_link_options(${name} PRIVATE ${options})
  if(A_FOLDER)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/Contents/Resources)
  endif()
endfunction()

# vg_hidden_visibility(t...): compiles the static libraries with hidden symbols, for a bundle
# that must not export what it links (the bundle's own sources are hidden by vg_bundle).
function(vg_hidden_visibility)
  set_target_properties(${ARGN} PROPERTIES CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
endfunction()
