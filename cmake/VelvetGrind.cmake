# Build flavours. Subsystems that differ per host format are compiled once per flavour; the
# only difference is QVL_BUILD_FLAVOUR, read through params/QVLBuildFlavour.h.
#   pt   - Pro Tools   (first parameter index 1)
#   vst3 - VST3        (first parameter index 0)
#   au   - Audio Unit  (first parameter index 0, editor exchanges physical values)
set(VG_FLAVOURS pt vst3 au)
set(VG_ENGINE_FLAVOURS pt vst3)   # the engine runs in the Pro Tools and VST3 plug-ins only
set(VG_FLAVOUR_ID_pt 0)
set(VG_FLAVOUR_ID_vst3 1)
set(VG_FLAVOUR_ID_au 2)

set(VG_WARNINGS -Wall -Wextra)

function(vg_warnings target)
  target_compile_options(${target} PRIVATE ${VG_WARNINGS})
endfunction()

# Applies the flavour setting to a target (PUBLIC, so users of a flavoured library see it too).
function(vg_set_flavour target flavour)
  target_compile_definitions(${target} PUBLIC QVL_BUILD_FLAVOUR=${VG_FLAVOUR_ID_${flavour}})
endfunction()

# vg_flavoured_library(<base> FLAVOURS f... SOURCES s... LIBS l...)
# Creates <base>_<flavour> static libraries. A library listed in LIBS as "foo@" links foo_<flavour>.
function(vg_flavoured_library base)
  cmake_parse_arguments(A "" "" "FLAVOURS;SOURCES;LIBS;INCLUDES" ${ARGN})
  foreach(f ${A_FLAVOURS})
    set(t ${base}_${f})
    add_library(${t} STATIC ${A_SOURCES})
    vg_set_flavour(${t} ${f})
    vg_warnings(${t})
    target_include_directories(${t} PUBLIC ${PROJECT_SOURCE_DIR} ${A_INCLUDES})
    foreach(l ${A_LIBS})
      string(REPLACE "@" "_${f}" lf "${l}")
      target_link_libraries(${t} PUBLIC ${lf})
    endforeach()
  endforeach()
endfunction()

# vg_flavoured_test(<base> FLAVOURS f... SOURCES s... LIBS l...)
# One GoogleTest binary per flavour, registered with CTest (test names get a "<flavour>." prefix).
function(vg_flavoured_test base)
  cmake_parse_arguments(A "" "" "FLAVOURS;SOURCES;LIBS" ${ARGN})
  foreach(f ${A_FLAVOURS})
    set(t ${base}_${f})
    add_executable(${t} ${A_SOURCES})
    vg_set_flavour(${t} ${f})
    vg_warnings(${t})
    target_include_directories(${t} PRIVATE ${PROJECT_SOURCE_DIR})
    foreach(l ${A_LIBS})
      string(REPLACE "@" "_${f}" lf "${l}")
      target_link_libraries(${t} PRIVATE ${lf})
    endforeach()
    target_link_libraries(${t} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
    gtest_discover_tests(${t} TEST_PREFIX "${f}." DISCOVERY_MODE PRE_TEST
                         PROPERTIES ENVIRONMENT "VG_TEST_FLAVOUR=${f}")
  endforeach()
endfunction()

find_package(Threads REQUIRED)
