# With VORK_WERROR a warning in the production code fails the build (the tests and benchmarks
# keep theirs as warnings).
function(vork_production_warnings target)
  if(VORK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# vork_library(<target> [DEPS <targets>...] [TEST_DEPS <targets>...])
# A static library of every *.cpp in the calling folder, with the repository root on the include
# path, and a test program of every *.cpp in its test/ subfolder when that folder exists.
function(vork_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${target} STATIC ${srcs})
    vork_production_warnings(${target})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  if(VORK_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test/*.cpp)
    if(tests)
      add_executable(${target}_test ${tests})
      target_link_libraries(${target}_test PRIVATE ${target} ${ARG_TEST_DEPS} vork_testing GTest::gtest_main GTest::gmock)
      target_compile_definitions(${target}_test PRIVATE
        VORK_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/test/data"
        VORK_SOURCE_ROOT="${PROJECT_SOURCE_DIR}"
        VORK_BINARY_DIR="${PROJECT_BINARY_DIR}"
        VORK_PYTHON="${VORK_PYTHON}")
      gtest_discover_tests(${target}_test DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60)
    endif()
  endif()
endfunction()

# vork_program(<name> DEPS <targets>...): the executable <name> from every *.cpp of the calling
# folder, and its tests (test/*.cpp) as for a library, with the program's folder on the path.
function(vork_program name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX ".*/main\\.cpp$")
  if(srcs)
    add_library(${name}_lib STATIC ${srcs})
    vork_production_warnings(${name}_lib)
  else()
    add_library(${name}_lib INTERFACE)
  endif()
  if(srcs)
    target_include_directories(${name}_lib PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name}_lib PUBLIC ${ARG_DEPS})
  else()
    target_include_directories(${name}_lib INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name}_lib INTERFACE ${ARG_DEPS})
  endif()
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  vork_production_warnings(${name})
  target_link_libraries(${name} PRIVATE ${name}_lib)
  if(VORK_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test/*.cpp)
    if(tests)
      add_executable(${name}_test ${tests})
      add_dependencies(${name}_test ${name})
      target_link_libraries(${name}_test PRIVATE ${name}_lib ${ARG_TEST_DEPS} vork_testing GTest::gtest_main GTest::gmock)
      target_compile_definitions(${name}_test PRIVATE
        VORK_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/test/data"
        VORK_SOURCE_ROOT="${PROJECT_SOURCE_DIR}"
        VORK_BINARY_DIR="${PROJECT_BINARY_DIR}"
        VORK_PYTHON="${VORK_PYTHON}"
        VORK_PROGRAM="$<TARGET_FILE:${name}>")
      gtest_discover_tests(${name}_test DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60)
    endif()
  endif()
endfunction()

# vork_bridge_test_run(<test target>): a test that runs a program through the Java bridge gets
# the build's bridge library and a Java home (VORK_FEDWRAP_JAR, VORK_JAVA_HOME) and may start a
# VM of its own (VORK_HAVE_JNI), when the build has made the jar.
function(vork_bridge_test_run target)
  find_path(vork_jni_header jni.h
    HINTS $ENV{JAVA_HOME}/include /usr/lib/jvm/java-17-openjdk-amd64/include NO_CACHE)
  if(TARGET ${target} AND TARGET cosim_jar AND vork_jni_header)
    add_dependencies(${target} cosim_jar)
    target_compile_definitions(${target} PRIVATE VORK_HAVE_JNI
      VORK_FEDWRAP_JAR="${PROJECT_BINARY_DIR}/cosim/Fedwrap.jar"
      VORK_JAVA_HOME="${vork_jni_header}/..")
  endif()
endfunction()

# vork_model_group(<var> <bridge>): in <var>, the dialogue, the data base, the frame, the model
# libraries and the co-simulation bridge above them (cosim, or its do-nothing variant
# cosim_noop), bottom to top, as one group that the linker rescans; a link line that names a
# lower one of them first (the benchmarks name the frame and the data base) still finds them. A few routines of lower libraries are defined in higher
# ones, where the work they need lives (the README of each declaring folder lists them and says
# why); a program or test that links any of the models links this group, which names each
# library once.
function(vork_model_group var bridge)
  set(${var}
      "$<LINK_GROUP:RESCAN,dialogue,qob,frame,force_module,sysfil,environment,lines,forces,dynamics,windturbine,tank,${bridge}>"
      PARENT_SCOPE)
endfunction()
