# hmi_add_panel_library(<target> <option> SOURCES ... PANEL ... PC ... LIBS ...)
#
# A static library of the platform that is built one way for the panel and
# another for a PC: with <option> ON it takes the PANEL sources and its code
# sees <option> defined, otherwise it takes the PC sources. SOURCES go into
# both; LIBS are linked publicly, and the folder is its include folder.
function(hmi_add_panel_library target option)
    cmake_parse_arguments(ARG "" "" "SOURCES;PANEL;PC;LIBS" ${ARGN})
    if(${option})
        add_library(${target} STATIC ${ARG_SOURCES} ${ARG_PANEL})
        target_compile_definitions(${target} PRIVATE ${option})
    else()
        add_library(${target} STATIC ${ARG_SOURCES} ${ARG_PC})
    endif()
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()
