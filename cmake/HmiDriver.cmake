# hmi_add_driver(<name> [TESTING] SOURCES ... [LIBS ...])
#
# Builds a driver plug-in as lib<name>.so in the application's drivers
# folder, where link control loads it by name at run time. Only the plug-in
# entry points are exported; everything else stays private to the library.
# TESTING: a plug-in of the tests' own, which the tables over the product's
# plug-ins leave out.
function(hmi_add_driver name)
    cmake_parse_arguments(ARG "TESTING" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} MODULE ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES
        PREFIX "lib"
        SUFFIX ".so"
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LIBRARY_OUTPUT_DIRECTORY "${HMI_DRIVERS_DIR}")
    set_property(GLOBAL APPEND PROPERTY HMI_DRIVERS ${name})
    if(ARG_TESTING)
        set_property(GLOBAL APPEND PROPERTY HMI_TEST_DRIVERS ${name})
    endif()
endfunction()
