# cmake -DPAQUETE=qlm-paquete -DSETUP=setup-demo -DCATALOGO=... -DROOT=... -DVERSION=...
#       -P LayDemoActualizacion.cmake
#
# The update server's catalogue of the demo: QUELM07 in VERSION, whose setup is the stand-in
# that only records the new version in the demo's key store, signed with the demo key.

file(MAKE_DIRECTORY ${CATALOGO})
set(privada ${CATALOGO}/clave-demo.pem)
set(publica ${ROOT}/actualizaciones.pub)
if(NOT EXISTS ${privada} OR NOT EXISTS ${publica})
    execute_process(COMMAND ${PAQUETE} claves ${privada} ${publica} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cannot create the demo signing key")
    endif()
endif()

file(COPY_FILE ${SETUP} ${CATALOGO}/QUELM07.exe)
execute_process(COMMAND ${PAQUETE} firmar ${privada} ${CATALOGO}/QUELM07.exe ${VERSION}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot sign the demo setup")
endif()

file(WRITE ${CATALOGO}/catalogo.xml
"<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<apps>
  <sms_cas>Hay una versión nueva de QUELM07 (demostración).</sms_cas>
  <sms_val>Hi ha una versió nova de QUELM07 (demostració).</sms_val>
  <app>
    <nombre>QUELM07</nombre>
    <version>${VERSION}</version>
    <descripcion_cas>Actualización de demostración: anota la versión ${VERSION} en el registro de la instalación y lo deja escrito en actualizaciones-demo.log; no cambia ningún programa.</descripcion_cas>
    <descripcion_val>Actualització de demostració: anota la versió ${VERSION} en el registre de la instal·lació i ho deixa escrit en actualizaciones-demo.log; no canvia cap programa.</descripcion_val>
  </app>
</apps>
")
