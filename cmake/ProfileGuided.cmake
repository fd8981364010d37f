# Profile-guided optimisation of what nvmaint is made of (GCC, release builds).
#
# Each record of a nightly run is a read and a write, and after each trip into the kernel the
# program's code has to be fetched again. So a release build first builds an instrumented nvmaint
# in a tree of its own (training/ in the build folder), runs it over many copies of the sample's
# accounts with no terminal and on a pty (tools/trainingrun.cpp), and then compiles the code of
# nvmaint by the counts that run left: the hot paths laid out together, the display calls the run
# makes inlined where they are made. A night takes about 7 % less time, on either display.
#
# -DNV_PROFILE_GUIDED=OFF builds without it (quicker rebuilds while working on the console or the
# nightly run, whose every change means a new training run). Functions the training run never
# reaches are optimised as they would be without a profile.

option(NV_PROFILE_GUIDED "Optimise nvmaint's code by the profile of a training run (GCC, release)" ON)

# The training tree is configured with NV_PROFILE_STAGE=generate and the NV_PROFILE_DIR of the
# build that made it, where the counts go.
set(nv_profile_flags "")
if(NV_PROFILE_STAGE STREQUAL "generate")
  set(nv_profile_flags -fprofile-generate=${NV_PROFILE_DIR})
elseif(NV_PROFILE_GUIDED AND PROJECT_IS_TOP_LEVEL AND CMAKE_BUILD_TYPE STREQUAL "Release"
       AND NOT NV_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
       AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 11)
  set(NV_PROFILE_DIR ${PROJECT_BINARY_DIR}/profile)
  set(nv_profile_flags -fprofile-use=${NV_PROFILE_DIR} -fprofile-partial-training -Wno-missing-profile)

  include(ExternalProject)
  # Under make the training tree's make shares this one's jobs; other tools build it with cmake.
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(nv_training_make $(MAKE))
  else()
    set(nv_training_make ${CMAKE_COMMAND} --build <BINARY_DIR> --target)
  endif()
  set(nv_training_tree ${PROJECT_BINARY_DIR}/training)
  ExternalProject_Add(nv_training_build
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${nv_training_tree}
    # Built as this tree is, or the counts would not fit the code they are read into.
    CMAKE_ARGS -DNV_PROFILE_STAGE=generate -DNV_PROFILE_DIR=${NV_PROFILE_DIR}
               -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
               -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}
               -DCMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE=${CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE}
               -DNV_STATIC_CXX_RUNTIME=${NV_STATIC_CXX_RUNTIME}
               -DNV_BUILD_TESTS=OFF -DNV_BUILD_BENCHMARKS=OFF
    BUILD_COMMAND ${nv_training_make} nvmaint nvsample trainingrun
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${nv_training_tree}/maint/nvmaint ${nv_training_tree}/tools/nvsample
                     ${nv_training_tree}/tools/trainingrun)

  set(nv_profile_stamp ${NV_PROFILE_DIR}.stamp)
  set(nv_training_folder ${nv_training_tree}/run)
  add_custom_command(OUTPUT ${nv_profile_stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${nv_training_folder}
    # The sample tool's own counts are no part of a night: they go to a folder of their own, and
    # only the runs' are kept.
    COMMAND ${CMAKE_COMMAND} -E env GCOV_PREFIX=${nv_training_folder}/discarded
            ${nv_training_tree}/tools/nvsample ${nv_training_folder}/sample.NRV
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${NV_PROFILE_DIR} ${nv_training_folder}/discarded
    COMMAND ${nv_training_tree}/tools/trainingrun ${nv_training_tree}/maint/nvmaint
            ${nv_training_folder}/sample.NRV ${nv_training_folder}
    COMMAND ${CMAKE_COMMAND} -E touch ${nv_profile_stamp}
    DEPENDS ${nv_training_tree}/maint/nvmaint ${nv_training_tree}/tools/nvsample
            ${nv_training_tree}/tools/trainingrun
    COMMENT "Training run of an instrumented nvmaint, for the profile of this build"
    VERBATIM)
  add_custom_target(nv_profile DEPENDS ${nv_profile_stamp})
  add_dependencies(nv_profile nv_training_build)
endif()
if(nv_profile_flags)
  # The counts are kept by object file, named from the build tree down, so that the two trees
  # find the same names.
  list(APPEND nv_profile_flags -fprofile-prefix-path=${PROJECT_BINARY_DIR})
endif()

# The target instrumented for the training run, or compiled by its profile; called where the
# target is made.
function(nv_profile_guided target)
  if(NOT nv_profile_flags)
    return()
  endif()
  target_compile_options(${target} PRIVATE ${nv_profile_flags})
  if(NV_PROFILE_STAGE STREQUAL "generate")
    target_link_options(${target} PUBLIC -fprofile-generate)  # the counting runtime, for whatever links it
  else()
    add_dependencies(${target} nv_profile)
    get_target_property(sources ${target} SOURCES)
    set_source_files_properties(${sources} PROPERTIES OBJECT_DEPENDS ${nv_profile_stamp})
  endif()
endfunction()
