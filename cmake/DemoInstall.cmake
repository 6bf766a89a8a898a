# Lays out the demo installation under ${QLM_DEMO_ROOT} from the plain sources in data/.
# Programs and libraries that the build puts in ${CMAKE_BINARY_DIR}/bin are copied into the
# folders where the installation keeps them.

set(QLM_DEMO_ROOT ${CMAKE_BINARY_DIR}/demo/KORVENAT CACHE PATH "Demo installation root")
file(GLOB_RECURSE QLM_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/KORVENAT/*)

# Deliverables register themselves with qlm_demo_program(target folder) before this runs.
get_property(QLM_DEMO_ITEMS GLOBAL PROPERTY QLM_DEMO_ITEMS)
set(demo_copy_args "")
set(demo_targets "")
foreach(item ${QLM_DEMO_ITEMS})
    string(REPLACE "|" ";" parts "${item}")
    list(GET parts 0 tgt)
    list(GET parts 1 folder)
    list(APPEND demo_copy_args "$<TARGET_FILE:${tgt}>|${folder}")
    list(APPEND demo_targets ${tgt})
endforeach()
string(REPLACE ";" "," demo_copy_list "${demo_copy_args}")

add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/demo/.stamp
    COMMAND ${CMAKE_COMMAND}
        -DQLMCRYPT=$<TARGET_FILE:qlmcrypt>
        -DDATA_DIR=${CMAKE_SOURCE_DIR}/data/KORVENAT
        -DROOT=${QLM_DEMO_ROOT}
        -DVERSION=${PROJECT_VERSION}
        "-DCOPY=${demo_copy_list}"
        -P ${CMAKE_SOURCE_DIR}/cmake/LayDemo.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/demo/.stamp
    DEPENDS ${QLM_DATA_FILES} qlmcrypt ${demo_targets} ${CMAKE_SOURCE_DIR}/cmake/LayDemo.cmake
    COMMENT "Laying out the demo installation in ${QLM_DEMO_ROOT}"
    VERBATIM)
add_custom_target(demo_install ALL DEPENDS ${CMAKE_BINARY_DIR}/demo/.stamp)

# The installation's programs and libraries look for libraries in their own folder only.
add_test(NAME demo_run_paths
         COMMAND ${CMAKE_COMMAND} -DROOT=${QLM_DEMO_ROOT} -P ${CMAKE_SOURCE_DIR}/cmake/CheckRunPaths.cmake)
# The navigation list written at build time from the report window, enciphered into the
# demo's lists folder with the installation's passphrase.
if(TARGET navegacion_xml)
    add_custom_command(
        OUTPUT ${CMAKE_BINARY_DIR}/demo/.navegacion
        COMMAND $<TARGET_FILE:qlmcrypt> enc --passphrase-file ${QLM_DEMO_ROOT}/sistema.key
                ${QLM_NAVEGACION_XML} ${QLM_DEMO_ROOT}/QUELM07/Listas/Navegacion.bd
        COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/demo/.navegacion
        DEPENDS ${QLM_NAVEGACION_XML} ${CMAKE_BINARY_DIR}/demo/.stamp qlmcrypt
        COMMENT "Enciphering the navigation list into the demo installation"
        VERBATIM)
    add_custom_target(demo_navegacion ALL DEPENDS ${CMAKE_BINARY_DIR}/demo/.navegacion)
endif()

# The demo's update road: a demo signing key whose public half lies beside Montador, and the
# update server's catalogue with one signed stand-in setup of a newer QUELM07. The private half
# stays in the build tree, outside the installation.
if(TARGET qlm-paquete AND TARGET setup-demo AND TARGET Montador)
    set(QLM_DEMO_CATALOGO ${CMAKE_BINARY_DIR}/demo/actualizaciones)
    add_custom_command(
        OUTPUT ${QLM_DEMO_CATALOGO}/.stamp
        COMMAND ${CMAKE_COMMAND}
            -DPAQUETE=$<TARGET_FILE:qlm-paquete>
            -DSETUP=$<TARGET_FILE:setup-demo>
            -DCATALOGO=${QLM_DEMO_CATALOGO}
            -DROOT=${QLM_DEMO_ROOT}
            -DVERSION=${QLM_VERSION_DEMO}
            -P ${CMAKE_SOURCE_DIR}/cmake/LayDemoActualizacion.cmake
        COMMAND ${CMAKE_COMMAND} -E touch ${QLM_DEMO_CATALOGO}/.stamp
        DEPENDS qlm-paquete setup-demo ${CMAKE_BINARY_DIR}/demo/.stamp
                ${CMAKE_SOURCE_DIR}/cmake/LayDemoActualizacion.cmake
        COMMENT "Signing the demo's update into ${QLM_DEMO_CATALOGO}"
        VERBATIM)
    add_custom_target(demo_actualizacion ALL DEPENDS ${QLM_DEMO_CATALOGO}/.stamp)
endif()

# What the demo runs, and nothing more: the installation with its programs and libraries, the
# navigation list, the signed update and the server stand-ins that scripts/servidores-demo.sh
# starts. scripts/run-demo.sh builds this target alone; a whole build (CI) builds it too.
set(demo_partes demo_install)
foreach(parte demo_navegacion demo_actualizacion servidor-korvenat servidor-actualizaciones)
    if(TARGET ${parte})
        list(APPEND demo_partes ${parte})
    endif()
endforeach()
add_custom_target(demo DEPENDS ${demo_partes})
