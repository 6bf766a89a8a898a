# format-check: fails when a source file differs from .clang-format (CI runs it);
# format: rewrites them in place. Only files known to git are looked at, so build trees and
# generated files never count.
find_program(QLM_CLANG_FORMAT NAMES clang-format-14 clang-format)
find_package(Git QUIET)
if(QLM_CLANG_FORMAT AND GIT_FOUND)
    set(list_sources ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} ls-files -z -- "*.cpp" "*.h")
    add_custom_target(format-check
        COMMAND ${list_sources} | xargs -0 ${QLM_CLANG_FORMAT} --dry-run -Werror
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        COMMENT "Checking the layout of the sources"
        VERBATIM)
    add_custom_target(format
        COMMAND ${list_sources} | xargs -0 ${QLM_CLANG_FORMAT} -i
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        COMMENT "Laying out the sources"
        VERBATIM)
endif()
