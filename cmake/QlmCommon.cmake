# Flags and helpers shared by every target of the family.

add_library(qlm_common INTERFACE)
target_compile_features(qlm_common INTERFACE cxx_std_20)
# Headers are named with their folder ("core/TCrypto.h", "winmsg/WindowDirectory.h",
# "report/USolicitud.h"), so a reader sees which layer a name comes from.
target_include_directories(qlm_common INTERFACE
    ${CMAKE_SOURCE_DIR}/foundation ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR})
target_compile_options(qlm_common INTERFACE
    -Wall -Wextra -Wnon-virtual-dtor -Wold-style-cast -Wshadow -Wunused-parameter
    -Woverloaded-virtual -Wcast-qual -pedantic)
target_compile_definitions(qlm_common INTERFACE
    QT_DISABLE_DEPRECATED_UP_TO=0x060400
    QT_NO_CAST_FROM_ASCII
    QT_NO_CONTEXTLESS_CONNECT
    QT_USE_QSTRINGBUILDER
    QT_NO_KEYWORDS)
# The test command builds this way: a use after free, an overflow, undefined behaviour or a
# leak fails the test that caused it. Undefined behaviour stops the program at once, so it
# cannot be missed in a long log.
set(QLM_SANITIZER_ENV "")
if(QLM_SANITIZE)
    set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined)
    target_compile_options(qlm_common INTERFACE ${sanitizers} -fno-omit-frame-pointer)
    target_link_options(qlm_common INTERFACE ${sanitizers})
    set(QLM_SANITIZER_ENV
        "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
        "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0")
endif()

# Private runtime folder for GUI tests: Qt warns (and some tests misbehave) without one.
set(QLM_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/test-runtime)
file(MAKE_DIRECTORY ${QLM_TEST_RUNTIME_DIR})
file(CHMOD ${QLM_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# A fixed passphrase for tests only; installations get their own random one.
set(QLM_TEST_PASSPHRASE_FILE ${CMAKE_BINARY_DIR}/test-passphrase.key)
if(NOT EXISTS ${QLM_TEST_PASSPHRASE_FILE})
    file(WRITE ${QLM_TEST_PASSPHRASE_FILE} "TestPassphrase-0123456789-abcdefghijklmnopqrstuvwx")
    file(CHMOD ${QLM_TEST_PASSPHRASE_FILE} PERMISSIONS OWNER_READ OWNER_WRITE)
endif()

# The tests' fonts, whatever the machine has: a fontconfig file of their own gives every test
# the DejaVu fonts alone, and the tests of what the user reads run once more with the URW
# metric fonts of most desktops (Arial as Nimbus Sans, Courier New as Nimbus Mono PS), whose
# line spacing is smaller than their lines. Both sets come from Debian packages that
# scripts/install-deps.sh installs.
set(QLM_FUENTES_CACHE ${CMAKE_BINARY_DIR}/fontconfig-cache)
file(MAKE_DIRECTORY ${QLM_FUENTES_CACHE})
foreach(juego dejavu urw)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/fuentes-${juego}.conf.in
                   ${CMAKE_BINARY_DIR}/fuentes-${juego}.conf @ONLY)
endforeach()
set(QLM_FUENTES_URW_DIR /usr/share/fonts/opentype/urw-base35)

# Registers a test command in CTest with the environment every test shares: the offscreen
# platform, a runtime folder of its own, the test passphrase, the sanitizers and `fuentes`
# (dejavu or urw).
function(qlm_registrar_prueba nombre fuentes entorno)
    add_test(NAME ${nombre} COMMAND ${ARGN})
    # A runtime folder of its own: the family's programs find each other's windows there, and
    # tests that run side by side must not see each other's launcher or updater.
    set(runtime ${QLM_TEST_RUNTIME_DIR}/${nombre})
    file(MAKE_DIRECTORY ${runtime})
    file(CHMOD ${runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set_tests_properties(${nombre} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${runtime};QLM_PASSPHRASE_FILE=${QLM_TEST_PASSPHRASE_FILE};QT_LOGGING_RULES=qt.qpa.*=false;FONTCONFIG_FILE=${CMAKE_BINARY_DIR}/fuentes-${fuentes}.conf;${QLM_SANITIZER_ENV};${entorno}"
        TIMEOUT 300)
endfunction()

# qlm_add_test(NAME name SOURCES ... [LIBS ...] [ENV VAR=value ...] [LABELS ...]
#              [URW] [URW_FUNCIONES function ...])
# Builds a QtTest executable and registers it in CTest with the offscreen platform. URW runs
# it a second time, as name_urw, with the URW fonts; URW_FUNCIONES runs only those functions
# of it so (the ones that check what the user reads).
function(qlm_add_test)
    cmake_parse_arguments(T "URW" "NAME" "SOURCES;LIBS;ENV;LABELS;URW_FUNCIONES" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE qlm_common Qt6::Test ${T_LIBS})
    qlm_registrar_prueba(${T_NAME} dejavu "${T_ENV}" ${T_NAME})
    set(pruebas ${T_NAME})
    if(T_URW OR T_URW_FUNCIONES)
        if(EXISTS ${QLM_FUENTES_URW_DIR})
            qlm_registrar_prueba(${T_NAME}_urw urw "${T_ENV}" ${T_NAME} ${T_URW_FUNCIONES})
            list(APPEND pruebas ${T_NAME}_urw)
        else()
            message(STATUS "${T_NAME}_urw left out: no URW fonts in ${QLM_FUENTES_URW_DIR} "
                           "(scripts/install-deps.sh installs them)")
        endif()
    endif()
    if(T_LABELS)
        set_tests_properties(${pruebas} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()

# QLM_SKIP_DIRS: folder names to leave out of a local build (work in progress elsewhere).
set(QLM_SKIP_DIRS "" CACHE STRING "Subfolder names not to add")

# Adds every direct subfolder that has a CMakeLists.txt, in name order. Target names are
# resolved at generation time, so the order does not matter for linking.
function(qlm_add_subdirectories)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child ${children})
        if(child IN_LIST QLM_SKIP_DIRS)
            continue()
        endif()
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
           AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# qlm_demo_program(target folder): the demo installation carries the target's file in
# `folder` (relative to the installation root; "." for the root itself).
function(qlm_demo_program target folder)
    set_property(GLOBAL APPEND PROPERTY QLM_DEMO_ITEMS "${target}|${folder}")
endfunction()

# The version that the demo's update server offers for QUELM07: one step above the installed.
math(EXPR QLM_DEMO_PATCH_NUEVO "${PROJECT_VERSION_PATCH} + 1")
set(QLM_VERSION_DEMO "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${QLM_DEMO_PATCH_NUEVO}")

# qlm_add_test_x11(NAME name TEST test FUNCTIONS function ...)
# Runs those functions of a test once more on the xcb platform under Xvfb: the middle click
# that pastes the X mouse selection has no offscreen counterpart. Left out without xvfb-run.
# libxkbcommon-x11 hands strndup a string without its end, bounded by its length; the strict
# string check of the sanitizer would stop every such run at the start.
find_program(QLM_XVFB_RUN xvfb-run)
function(qlm_add_test_x11)
    cmake_parse_arguments(T "" "NAME;TEST" "FUNCTIONS" ${ARGN})
    if(NOT QLM_XVFB_RUN)
        message(STATUS "${T_NAME} left out: no xvfb-run (scripts/install-deps.sh installs it)")
        return()
    endif()
    set(entorno "QT_QPA_PLATFORM=xcb")
    if(QLM_SANITIZE)
        list(APPEND entorno
            "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=0")
    endif()
    qlm_registrar_prueba(${T_NAME} dejavu "${entorno}" ${QLM_XVFB_RUN} -a
                         $<TARGET_FILE:${T_TEST}> ${T_FUNCTIONS})
    # xvfb-run -a picks a free display by its lock file: two started at once may pick the
    # same one, so these runs take turns.
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK xvfb)
endfunction()
