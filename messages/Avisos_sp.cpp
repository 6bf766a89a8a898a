#include "messages/Avisos.h"
#include "messages/TablaAvisos.h"

namespace {

using qlm::avisos::Aviso;

// Same numbers, placeholders and trailing blanks as the Valencian table, so callers treat
// both languages alike.
constexpr Aviso kAvisos[] = {
    {1001, u8"La cadena no es un número real válido"},
    {1002, u8"La fecha no es válida"},
    {2001, u8"El campo es obligatorio"},
    {2002, u8"Debe introducir un número entero. Por ejemplo: 123"},
    {2003, u8"El teléfono se debe introducir con 9 dígitos y sin espacios intermedios"},
    {2004, u8"Debe introducir un CIF válido"},
    {2005, u8"Debe introducir un NIF o NIE válido           "},
    {2006, u8"Debe introducir un NIF, NIE o CIF válido"},
    {2007, u8"La fecha debe ser posterior a 01/01/1900"},
    {2008, u8"Debe poner una fecha válida (dd/mm/aaaa) o (dd-mm-aaaa). Por ejemplo: 10/01/2005"},
    {2009, u8"Debe poner una dirección de correo válida. Por ejemplo: usuario@example.com"},
    {2010, u8"El código postal se debe introducir con 5 dígitos. Por ejemplo: 08080"},
    {2011, u8"El porcentaje debe estar entre 0 y 100. Por ejemplo: 54,61"},
    {2012, u8"Debe introducir un número real válido. Por ejemplo: 123,25"},
    {2013, u8"Debe introducir una cantidad positiva en euros, sin separación de miles y usando la "
           u8"coma ',' del teclado alfabético como separador de decimales. Por ejemplo: "
           u8"1234567,89"},
    {2014, u8"El IAE debe tener al menos 3 dígitos y ser mayor que cero"},
    {2015, u8"La fecha no puede ser posterior a #fecha"},
    {2016, u8"El fax se debe introducir con 9 dígitos y sin espacios intermedios"},
    {2017, u8"El año debe tener 4 dígitos. Por ejemplo: 2005"},
    {2018, u8"El año no puede ser posterior a #año           "},
    {2019, u8"El año debe tener 4 dígitos. Por ejemplo: 2005"},
    {2020, u8"Debe introducir un día correcto"},
    {2021, u8"Debe introducir una cantidad positiva. Por ejemplo: 23"},
    {2022, u8"El año debe estar comprendido entre #añoa y #añob"},
    {2023, u8"La fecha introducida no es válida"},
    {2024, u8"Debe introducir una cantidad positiva y como máximo con dos decimales. Por "
           u8"ejemplo: 12345,67"},
    {2025, u8"El número de cuenta corriente no es válido"},
    {2026, u8"Debe introducir un número de la seguridad social válido"},
};

} // namespace

extern "C" const char *devuelvevalor_es(std::int32_t numero)
{
    return qlm::avisos::buscar(kAvisos, numero);
}
