# The host bridge against a real JVM: stand-in host classes at the class
# paths of the build's host setting, compiled with the JDK the JNI build
# found, and a test program that starts a JVM over them. Without a JDK one
# test says so and is skipped.
set(_jvm_dir ${CMAKE_CURRENT_SOURCE_DIR}/game/host/jvm)
if(NOT TARGET game_host_jni)
  add_test(NAME host_jvm_tests_need_a_jdk
           COMMAND sh -c "echo 'No JDK was found (jni.h, libjvm, javac): the host bridge JVM tests are skipped. scripts/deps.sh installs openjdk-17-jdk-headless.'; exit 77")
  set_tests_properties(host_jvm_tests_need_a_jdk PROPERTIES SKIP_RETURN_CODE 77)
  return()
endif()

find_program(SWEETFALL_JAVAC_BIN javac HINTS ${SWEETFALL_JAVA_HOME}/bin NO_DEFAULT_PATH)
if(NOT SWEETFALL_JAVAC_BIN)
  find_program(SWEETFALL_JAVAC_BIN javac)
endif()

# "a/b/C" → the Java package line and the class name.
function(sweetfall_java_class prefix class)
  string(FIND "${class}" "/" slash REVERSE)
  if(slash EQUAL -1)
    set(${prefix}_PACKAGE_LINE "" PARENT_SCOPE)
    set(${prefix}_NAME "${class}" PARENT_SCOPE)
  else()
    string(SUBSTRING "${class}" 0 ${slash} pkg)
    math(EXPR start "${slash} + 1")
    string(SUBSTRING "${class}" ${start} -1 name)
    string(REPLACE "/" "." pkg "${pkg}")
    set(${prefix}_PACKAGE_LINE "package ${pkg};" PARENT_SCOPE)
    set(${prefix}_NAME "${name}" PARENT_SCOPE)
  endif()
  string(REPLACE "/" "." dotted "${class}")
  set(${prefix}_CLASS_DOTTED "${dotted}" PARENT_SCOPE)
endfunction()
sweetfall_java_class(ACTIVITY "${SWEETFALL_HOST_ACTIVITY_CLASS}")
sweetfall_java_class(ADS "${SWEETFALL_HOST_ADS_CLASS}")
sweetfall_java_class(PROMOTION "${SWEETFALL_HOST_PROMOTION_CLASS}")

set(_java_out ${CMAKE_CURRENT_BINARY_DIR}/host-java)
set(_stamps)
foreach(variant full lacking)
  set(_sources)
  foreach(role Activity Ads Promotion)
    set(template ${_jvm_dir}/java/${variant}/${role}.java.in)
    if(NOT EXISTS ${template})
      continue()
    endif()
    string(TOUPPER ${role} ROLE)
    if(ROLE STREQUAL "PROMOTION")
      set(_name ${PROMOTION_NAME})
    elseif(ROLE STREQUAL "ADS")
      set(_name ${ADS_NAME})
    else()
      set(_name ${ACTIVITY_NAME})
    endif()
    set(out ${_java_out}/src/${variant}/${_name}.java)
    configure_file(${template} ${out} @ONLY)
    list(APPEND _sources ${out})
  endforeach()
  set(stamp ${_java_out}/${variant}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_java_out}/classes/${variant}
    COMMAND ${SWEETFALL_JAVAC_BIN} -nowarn -d ${_java_out}/classes/${variant} ${_sources}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${_sources}
    COMMENT "Compiling the ${variant} stand-in host classes")
  list(APPEND _stamps ${stamp})
endforeach()
add_custom_target(host_java_standins DEPENDS ${_stamps})

file(GLOB _jvm_sources CONFIGURE_DEPENDS ${_jvm_dir}/*.cpp)
add_executable(host_jvm_tests ${_jvm_sources}
  ${CMAKE_CURRENT_SOURCE_DIR}/game/support/GameTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/game/progress/ProgressTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/game/ui/DialogTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/game/app/AppTestSupport.cpp)
add_dependencies(host_jvm_tests host_java_standins)
target_include_directories(host_jvm_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(host_jvm_tests PRIVATE game_host_jni engine_testkit ${JAVA_JVM_LIBRARY}
                      GTest::gtest GTest::gtest_main)
target_compile_definitions(host_jvm_tests PRIVATE
  SWEETFALL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  SWEETFALL_TEST_HOST_CLASSES="${_java_out}/classes/full"
  SWEETFALL_TEST_LACKING_HOST_CLASSES="${_java_out}/classes/lacking")
# The JVM catches its own SIGSEGVs (null checks, safepoints) and keeps what
# it allocates for the life of the process; under the thread sanitizer its
# own uninstrumented code is left out of the reports.
if(SWEETFALL_SANITIZE_THREAD)
  set(_jvm_env "TSAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:report_signal_unsafe=0:suppressions=${_jvm_dir}/tsan.supp")
else()
  set(_jvm_env "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0")
endif()
gtest_discover_tests(host_jvm_tests TEST_FILTER "-LackingHost*"
                     DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ENVIRONMENT "${_jvm_env}")
# The host without most methods: a JVM of its own over the lacking classes.
add_test(NAME LackingHost.all COMMAND host_jvm_tests --gtest_filter=LackingHost*)
set_tests_properties(LackingHost.all PROPERTIES TIMEOUT 300
  ENVIRONMENT "${_jvm_env};SWEETFALL_TEST_HOST_VARIANT=lacking")
# The entry points' exported names are looked up in the test program itself.
set_target_properties(host_jvm_tests PROPERTIES ENABLE_EXPORTS ON)
