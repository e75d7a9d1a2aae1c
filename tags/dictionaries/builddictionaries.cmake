# cmake -DSQLITE3=<sqlite3> -DOUTPUT=<database> -DSOURCES=<a.sql|b.sql|...> -P builddictionaries.cmake
#
# Runs the SQL files in order into a fresh database, which replaces OUTPUT
# only when every statement ran: a failed build leaves no half-filled file.
string(REPLACE "|" ";" sources "${SOURCES}")
set(temporary "${OUTPUT}.tmp")
file(REMOVE "${temporary}")
foreach(source IN LISTS sources)
    execute_process(COMMAND "${SQLITE3}" -bail "${temporary}"
                    INPUT_FILE "${source}"
                    RESULT_VARIABLE result
                    ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        file(REMOVE "${temporary}")
        message(FATAL_ERROR "${source}: ${errors}")
    endif()
endforeach()
file(RENAME "${temporary}" "${OUTPUT}")
