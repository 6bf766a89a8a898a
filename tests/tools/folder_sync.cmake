# An atomic write syncs the file, renames it into place and then syncs the folder, so the
# new entry survives a power cut. Watched with strace on the command-line tool.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/plain.xml "<ini/>")
# -s 0: no data buffers in the trace; random cipher bytes such as "[" would otherwise
# join lines of the list that file(STRINGS) makes. File names are always printed whole.
execute_process(COMMAND ${STRACE} -f -s 0 -o ${WORK}/trace -e trace=%file,%desc
                        ${QLMCRYPT} enc --passphrase-file ${KEY} ${WORK}/plain.xml ${WORK}/enc.bd
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT EXISTS ${WORK}/trace OR err MATCHES "ptrace|PTRACE")
    message("strace cannot trace here: ${err}")
    return()
endif()
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/enc.bd)
    message(FATAL_ERROR "qlmcrypt failed: ${err}")
endif()
file(STRINGS ${WORK}/trace lines)
set(folder_fd "")
set(synced FALSE)
foreach(line ${lines})
    if(line MATCHES "open(at)?\\(.*\"${WORK}\", [^)]*O_DIRECTORY[^)]*\\) = ([0-9]+)")
        set(folder_fd ${CMAKE_MATCH_2})
    elseif(folder_fd AND line MATCHES "[ ]f(data)?sync\\(${folder_fd}\\) += 0")
        set(synced TRUE)
    endif()
endforeach()
if(NOT synced)
    message(FATAL_ERROR "the folder ${WORK} was not synced after the write")
endif()
