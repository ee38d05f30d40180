# The Audio Unit view's deliverable and the platform it is loaded into.
#
# A host process has the platform frameworks once, for itself and every bundle it loads. The
# Core Foundation, AppKit and Audio Unit stand-ins are therefore also built as one shared
# library, vg_platform_frameworks, that the view bundle and its test host link before anything
# else: the static copies further down the link line then supply nothing, and the host and the
# bundle share one run loop per thread, one class registry, one bundle table and one listener
# service.

# The sources are compiled again for it, with default visibility (a bundle may compile its own
# static copies hidden).
file(GLOB VG_FRAMEWORKS_SOURCES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/platform/corefoundation/*.cpp
     ${PROJECT_SOURCE_DIR}/platform/appkit/*.cpp
     ${PROJECT_SOURCE_DIR}/platform/audiounit/*.cpp)
add_library(vg_platform_frameworks SHARED ${VG_FRAMEWORKS_SOURCES})
set_target_properties(vg_platform_frameworks PROPERTIES OUTPUT_NAME VGPlatformFrameworks
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
vg_warnings(vg_platform_frameworks)
target_link_libraries(vg_platform_frameworks PRIVATE Threads::Threads)
target_include_directories(vg_platform_frameworks PUBLIC ${PROJECT_SOURCE_DIR})

# vg_au_view_bundle(<name> LIBS l...): <name>.bundle/Contents/x86_64-linux/<name>.so with the
# editor's bitmaps in Contents/Resources; only the load-time registration runs, nothing is exported.
function(vg_au_view_bundle name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  set(bundle ${CMAKE_BINARY_DIR}/${name}.bundle)
  add_library(${name} MODULE ${A_SOURCES})
  vg_set_flavour(${name} au)
  vg_warnings(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE vg_platform_frameworks ${A_LIBS} ${CMAKE_DL_LIBS})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/x86_64-linux
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE
    "-Wl,--version-script=${PROJECT_SOURCE_DIR}/auview/${name}.map" -Wl,--no-undefined)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/auview/${name}.map)
  add_dependencies(${name} vg_artwork)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory
            ${CMAKE_BINARY_DIR}/artwork/VelvetGrindArtwork.bundle/Contents/Resources
            ${bundle}/Contents/Resources
    COMMENT "Copying the editor's bitmaps into ${name}.bundle")
  set(VG_${name}_BUNDLE_DIR ${bundle} PARENT_SCOPE)
endfunction()
