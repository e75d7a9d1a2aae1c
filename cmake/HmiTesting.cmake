include(GoogleTest)

# Each test binary links most of the tree statically, so the debug
# information left in it beside the .dwo files (line tables, name indexes)
# would more than double the size of the test folder. Turn this on to step
# through a test in a debugger.
option(HMI_TEST_DEBUG_INFO "Keep debug information in test binaries" OFF)

# The top-level source folders whose test binaries are built and run; empty
# for all. A test binary outside them is still defined (other folders may
# refer to it) but built only when asked for, and CTest does not list it.
# The sanitizer build (scripts/sanitize) keeps to the device road, the
# services and the programs: each test binary carries its own sanitized
# copy of what it links, which for every folder would outgrow a
# developer's disk.
set(HMI_TEST_FOLDERS "" CACHE STRING "Top-level source folders whose tests are built (empty: all)")

function(hmi_tests_wanted out)
    set(wanted TRUE)
    if(HMI_TEST_FOLDERS)
        file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
        string(REGEX REPLACE "/.*" "" top "${relative}")
        if(NOT top IN_LIST HMI_TEST_FOLDERS)
            set(wanted FALSE)
        endif()
    endif()
    set(${out} ${wanted} PARENT_SCOPE)
endfunction()

# hmi_annotate_qt_locks(<program>)
#
# Under ThreadSanitizer (scripts/tsan) a program the tests start, with
# threads of its own, carries the test main's Qt lock annotations too, so
# that its reports are judged as the test binaries' are.
function(hmi_annotate_qt_locks target)
    if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=thread")
        target_link_libraries(${target} PRIVATE hmi_qtlockannotations)
    endif()
endfunction()

# hmi_add_gtest(<target> SOURCES ... [LIBS ...] [LABELS ...] [RESOURCE_LOCK ...])
#
# One GoogleTest executable per library folder. Every test case runs in its
# own process (gtest_discover_tests), so process-wide singletons start fresh,
# on the offscreen platform so that no test needs a display.
function(hmi_add_gtest target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;RESOURCE_LOCK" ${ARGN})
    hmi_tests_wanted(wanted)
    if(wanted)
        add_executable(${target} ${ARG_SOURCES})
    else()
        add_executable(${target} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    endif()
    target_link_libraries(${target} PRIVATE hmi_testmain hmi_testsupport ${ARG_LIBS})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
    if(NOT HMI_TEST_DEBUG_INFO)
        target_link_options(${target} PRIVATE LINKER:--strip-debug)
    endif()
    if(NOT ARG_LABELS)
        set(ARG_LABELS unit)
    endif()
    # The test main picks the offscreen platform itself; the one variable
    # passed here tells tests where the built application folder is.
    set(props LABELS "${ARG_LABELS}" ENVIRONMENT "HMI_BUILD_APP_DIR=${HMI_APP_DIR}")
    if(ARG_RESOURCE_LOCK)
        list(APPEND props RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
    endif()
    if(NOT wanted)
        return()
    endif()
    # Names without the parameter's value appended (" # GetParam() = ..."):
    # CTest's cost data, which scripts/shuffle-tests reads, keeps no name
    # with a space.
    gtest_discover_tests(${target}
        DISCOVERY_TIMEOUT 60
        NO_PRETTY_VALUES
        PROPERTIES ${props})
endfunction()
