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

# vg_test(<target> SOURCES s... LIBS l... [PREFIX p] [FLAVOUR f] [MAIN] [DEFINES d...]
#         [DEPENDS t...] [ENVIRONMENT v=x...] [TIMEOUT s])
# One GoogleTest binary, registered with CTest (test names get a "<p>." prefix). MAIN links
# GoogleTest's own main (a binary without it brings its own); DEFINES are private compile
# definitions, DEPENDS targets built first (bundles, programs the tests run), ENVIRONMENT set for
# every test of the binary, TIMEOUT (seconds) for each of its tests.
function(vg_test target)
  cmake_parse_arguments(A "MAIN" "PREFIX;FLAVOUR;TIMEOUT"
                        "SOURCES;LIBS;DEFINES;DEPENDS;ENVIRONMENT" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  if(A_FLAVOUR)
    vg_set_flavour(${target} ${A_FLAVOUR})
  endif()
  vg_warnings(${target})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${A_LIBS})
  if(A_MAIN)
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock Threads::Threads)
  if(A_DEFINES)
    target_compile_definitions(${target} PRIVATE ${A_DEFINES})
  endif()
  if(A_DEPENDS)
    add_dependencies(${target} ${A_DEPENDS})
  endif()
  set(properties)
  if(A_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${A_ENVIRONMENT}")
  endif()
  if(A_TIMEOUT)
    list(APPEND properties TIMEOUT ${A_TIMEOUT})
  endif()
  if(properties)
    set(properties PROPERTIES ${properties})
  endif()
  gtest_discover_tests(${target} TEST_PREFIX "${A_PREFIX}." DISCOVERY_MODE PRE_TEST ${properties})
endfunction()

# vg_flavoured_test(<base> FLAVOURS f... SOURCES s... LIBS l...)
# One vg_test binary <base>_<flavour> per flavour, test names prefixed "<flavour>.". A library
# listed in LIBS as "foo@" links foo_<flavour>.
function(vg_flavoured_test base)
  cmake_parse_arguments(A "" "" "FLAVOURS;SOURCES;LIBS" ${ARGN})
  foreach(f ${A_FLAVOURS})
    string(REPLACE "@" "_${f}" libs "${A_LIBS}")
    vg_test(${base}_${f} PREFIX ${f} FLAVOUR ${f} MAIN SOURCES ${A_SOURCES} LIBS ${libs})
  endforeach()
endfunction()

find_package(Threads REQUIRED)

include(${CMAKE_CURRENT_LIST_DIR}/QVLBundles.cmake)

# vg_collect_concurrency_tests(): the target vg_concurrency_tests builds every executable with a
# source file whose name contains "Concurrency" (the rule for concurrency tests: put them in such
# a file). The ThreadSanitizer tree builds only this target. Called once, at the end of the top
# CMakeLists, after every directory has declared its targets.
function(vg_collect_concurrency_tests)
  set(found)
  set(pending ${PROJECT_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending dir)
    get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${children})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "EXECUTABLE")
        get_target_property(sources ${t} SOURCES)
        foreach(s ${sources})
          get_filename_component(name "${s}" NAME)
          if(name MATCHES "Concurrency")
            list(APPEND found ${t})
            break()
          endif()
        endforeach()
      endif()
    endforeach()
  endwhile()
  add_custom_target(vg_concurrency_tests)
  if(found)
    add_dependencies(vg_concurrency_tests ${found})
  endif()
endfunction()
