#include "messages/Avisos.h"
#include "messages/TablaAvisos.h"

namespace {

using qlm::avisos::Aviso;

// The agency's Valencian wording, typos included: reports and manuals quote these texts.
constexpr Aviso kAvisos[] = {
    {1001, u8"La cadena no és un nombre real vàlid"},
    {1002, u8"La data no és vàlida"},
    {2001, u8"El camp és obligatori"},
    {2002, u8"Ha d'introduir un nombre enter. Per exemple: 123"},
    {2003, u8"El telèfon s'ha d'introduir amb 9 dígits i sense espais intermedis"},
    {2004, u8"Ha d'introduir un CIF vàlid"},
    {2005, u8"Ha d'introduir un NIF o NIE vàlid           "},
    {2006, u8"Ha d'introduir un NIF o NIE o CIF vàlid"},
    {2007, u8"La data ha de ser posterior a 01/01/1900"},
    {2008, u8"Ha de posar una data vàlida (dd/mm/aaaa) o (dd-mm-aaaa). Per exemple: 10/01/2005"},
    {2009, u8"Ha de posar una adreça de correu vàlida. Per exemple: usuari@example.com"},
    {2010, u8"El codi postal s'ha d'introduir amb 5 dígits. Per exemple: 08080"},
    {2011, u8"El percentatge ha d'estar entre 0 i 100. Per exemple: 54,61"},
    {2012, u8"Ha d'introduir Un número real vàlid. Per exemple: 123,25"},
    {2013, u8"Ha d'introduir una quantitat positiva en euros, sense separació de milers i usant la "
           u8"coma ',' del teclat alfabètic com a separador de decimals. Per exemple: 1234567,89"},
    {2014, u8"L'IAE ha de tenir almenys 3 dígits i ser major que zero"},
    {2015, u8"La data no pot ser posterior a #fecha"},
    {2016, u8"El fax s'ha d'introduir amb 9 dígits i sense espais intermedis"},
    {2017, u8"L'any ha de tenir 4 dígits. Per exemple 2005"},
    {2018, u8"L'any no pot ser posterior a #año           "},
    {2019, u8"L'any ha de tenir 4 dígits. Per exemple 2005"},
    {2020, u8"Ha d'introduir un dia correcte"},
    {2021, u8"Ha d'introduir una quantitat positiva. Per exemple: 23"},
    {2022, u8"L'any ha d'estar comprés entre #añoa i #añob"},
    {2023, u8"La data introduïda no és vàlida"},
    {2024, u8"Ha d'introduir una quantitat positiva i com a màxim amb dos decimals. Per exemple: "
           u8"12345,67"},
    {2025, u8"El número de compte corrent no és vàlid"},
    {2026, u8"Ha d''introduir Un número de la seguretat social vàlid"},
};

} // namespace

extern "C" const char *devuelvevalor_cat(std::int32_t numero)
{
    return qlm::avisos::buscar(kAvisos, numero);
}
