#!/usr/bin/env python3
"""Writes the plain sources of the report editor's text lists into data/.

The lists are the installed format: Windows-1252 text, lines ended by CR LF, one header
line, TAB-separated fields. The build encrypts each "*.bd.txt" into the installation.

    scripts/generar-listas.py [FOLDER]

The towns, provinces and CNAE-2009 lists come from the public lists in FOLDER (see their
README for sources; without the argument, the folder "shared/data" beside the repository's
folder); the accident types, causes and the partial CNAE-93 list are written here.
"""
import pathlib
import sys

RAIZ = pathlib.Path(__file__).resolve().parent.parent
DESTINO = RAIZ / "data/KORVENAT/QUELM07/Listas"
FUENTES = ("cnae2009.tsv", "provinces.tsv", "municipalities.tsv")


def escribir(nombre, cabecera, filas):
    lineas = ["\t".join(cabecera)] + ["\t".join(f) for f in filas]
    for linea in lineas:
        if any(c in linea for c in "\r\n") or any(ord(c) < 32 and c != "\t" for c in linea):
            raise SystemExit(f"{nombre}: control character in {linea!r}")
    texto = "\r\n".join(lineas) + "\r\n"
    (DESTINO / nombre).write_bytes(texto.encode("cp1252"))  # strict: fails on any other char


def tsv(carpeta, nombre):
    with open(carpeta / nombre, encoding="utf-8") as f:
        return [l.rstrip("\n").split("\t") for l in f if l.strip()]


# CNAE-93: the sections, the divisions whose titles are certain, and as group rows (the only
# level the picker shows, written in five digits) the groups of the divisions that have one.
CNAE93_SECCIONES = [
    ("A", "Agricultura, ganadería, caza y selvicultura"),
    ("B", "Pesca"),
    ("C", "Industrias extractivas"),
    ("D", "Industria manufacturera"),
    ("E", "Producción y distribución de energía eléctrica, gas y agua"),
    ("F", "Construcción"),
    ("H", "Hostelería"),
    ("I", "Transporte, almacenamiento y comunicaciones"),
    ("J", "Intermediación financiera"),
    ("L", "Administración pública, defensa y seguridad social obligatoria"),
    ("M", "Educación"),
    ("P", "Hogares que emplean personal doméstico"),
    ("Q", "Organismos extraterritoriales"),
]
CNAE93_DIVISIONES = [
    ("01", "Agricultura, ganadería, caza y actividades de los servicios relacionados con las mismas"),
    ("02", "Selvicultura, explotación forestal y actividades de los servicios relacionados con las mismas"),
    ("05", "Pesca, acuicultura y actividades de los servicios relacionados con las mismas"),
    ("10", "Extracción y aglomeración de antracita, hulla, lignito y turba"),
    ("12", "Extracción de minerales de uranio y torio"),
    ("13", "Extracción de minerales metálicos"),
    ("14", "Extracción de minerales no metálicos ni energéticos"),
    ("15", "Industria de productos alimenticios y bebidas"),
    ("16", "Industria del tabaco"),
    ("17", "Industria textil"),
    ("18", "Industria de la confección y de la peletería"),
    ("21", "Industria del papel"),
    ("24", "Industria química"),
    ("25", "Fabricación de productos de caucho y materias plásticas"),
    ("26", "Fabricación de otros productos minerales no metálicos"),
    ("27", "Metalurgia"),
    ("28", "Fabricación de productos metálicos, excepto maquinaria y equipo"),
    ("29", "Industria de la construcción de maquinaria y equipo mecánico"),
    ("30", "Fabricación de máquinas de oficina y equipos informáticos"),
    ("31", "Fabricación de maquinaria y material eléctrico"),
    ("34", "Fabricación de vehículos de motor, remolques y semirremolques"),
    ("35", "Fabricación de otro material de transporte"),
    ("36", "Fabricación de muebles; otras industrias manufactureras"),
    ("37", "Reciclaje"),
    ("40", "Producción y distribución de energía eléctrica, gas, vapor y agua caliente"),
    ("41", "Captación, depuración y distribución de agua"),
    ("45", "Construcción"),
    ("55", "Hostelería"),
    ("60", "Transporte terrestre; transporte por tuberías"),
    ("61", "Transporte marítimo, de cabotaje y por vías de navegación interiores"),
    ("62", "Transporte aéreo y espacial"),
    ("64", "Correos y telecomunicaciones"),
    ("65", "Intermediación financiera, excepto seguros y planes de pensiones"),
    ("66", "Seguros y planes de pensiones, excepto seguridad social obligatoria"),
    ("67", "Actividades auxiliares a la intermediación financiera"),
    ("70", "Actividades inmobiliarias"),
    ("72", "Actividades informáticas"),
    ("73", "Investigación y desarrollo"),
    ("74", "Otras actividades empresariales"),
    ("75", "Administración pública, defensa y seguridad social obligatoria"),
    ("80", "Educación"),
    ("85", "Actividades sanitarias y veterinarias, servicios sociales"),
    ("90", "Actividades de saneamiento público"),
    ("91", "Actividades asociativas"),
    ("92", "Actividades recreativas, culturales y deportivas"),
    ("93", "Actividades diversas de servicios personales"),
    ("95", "Hogares que emplean personal doméstico"),
    ("99", "Organismos extraterritoriales"),
]
CNAE93_GRUPO_UNICO = ["02", "05", "12", "16", "30", "41", "66", "90", "93", "95", "99"]


def cnae93():
    filas = []
    titulos = dict(CNAE93_DIVISIONES)
    for seccion in CNAE93_SECCIONES:
        filas.append(seccion)
    for codigo, titulo in CNAE93_DIVISIONES:
        filas.append((codigo, titulo))
        if codigo in CNAE93_GRUPO_UNICO:
            filas.append((codigo + "000", titulos[codigo]))
    return filas


ACCIDENTES = [
    ("10", "Contacto con corriente eléctrica, fuego, temperatura, sustancias peligrosas",
     "Contacte amb corrent elèctric, foc, temperatura, substàncies perilloses"),
    ("20", "Ahogamiento, quedar sepultado, quedar envuelto",
     "Ofegament, quedar sepultat, quedar envoltat"),
    ("30", "Aplastamiento sobre o contra un objeto inmóvil (trabajador en movimiento)",
     "Aixafament sobre o contra un objecte immòbil (treballador en moviment)"),
    ("40", "Choque o golpe contra un objeto en movimiento, colisión",
     "Xoc o colp contra un objecte en moviment, col·lisió"),
    ("50", "Contacto con agente material cortante, punzante, duro",
     "Contacte amb agent material tallant, punxant, dur"),
    ("60", "Quedar atrapado, ser aplastado, sufrir una amputación",
     "Quedar atrapat, ser aixafat, patir una amputació"),
    ("70", "Sobreesfuerzo físico, trauma psíquico, exposición a radiaciones, ruido, luz o presión",
     "Sobreesforç físic, trauma psíquic, exposició a radiacions, soroll, llum o pressió"),
    ("80", "Mordeduras, patadas, etc. (de animales o personas)",
     "Mossegades, puntades, etc. (d'animals o persones)"),
    ("90", "Infartos, derrames cerebrales y otras patologías no traumáticas",
     "Infarts, vessaments cerebrals i altres patologies no traumàtiques"),
    ("99", "Otro contacto no codificado en esta clasificación",
     "Altre contacte no codificat en aquesta classificació"),
]

OTROS = ("Otros (especificar).", "Altres (especificar).")
NO_PROCEDEN = ("No proceden causas", "No procedeixen causes")

# Sections: (digit, title es, title val, [(heading, es, val, [(cause es, cause val), ...])]).
CAUSAS = [
    ("1", "CONDICIONES MATERIALES DE TRABAJO", "CONDICIONS MATERIALS DE TREBALL", [
        ("1", "Instalaciones y espacios de trabajo", "Instal·lacions i espais de treball", [
            ("Superficies de trabajo o de tránsito en mal estado, resbaladizas o con desniveles",
             "Superfícies de treball o de trànsit en mal estat, relliscoses o amb desnivells"),
            ("Aberturas o huecos sin proteger", "Obertures o buits sense protegir"),
            ("Espacio de trabajo insuficiente o mal distribuido",
             "Espai de treball insuficient o mal distribuït"),
            ("Orden y limpieza deficientes", "Ordre i neteja deficients"),
        ]),
        ("2", "Máquinas, equipos y herramientas", "Màquines, equips i ferramentes", [
            ("Ausencia o ineficacia de los resguardos o dispositivos de protección",
             "Absència o ineficàcia dels protectors o dispositius de protecció"),
            ("Equipo o herramienta inadecuado para la tarea",
             "Equip o ferramenta inadequat per a la tasca"),
            ("Mantenimiento deficiente de la máquina o del equipo",
             "Manteniment deficient de la màquina o de l'equip"),
        ]),
        ("3", "Materiales y sustancias", "Materials i substàncies", [
            ("Manipulación de cargas pesadas o voluminosas",
             "Manipulació de càrregues pesades o voluminoses"),
            ("Sustancias peligrosas sin identificar o mal envasadas",
             "Substàncies perilloses sense identificar o mal envasades"),
            ("Almacenamiento inestable o inadecuado", "Emmagatzematge inestable o inadequat"),
        ]),
    ]),
    ("2", "INDIVIDUALES", "INDIVIDUALS", [
        ("1", "Actuaciones de las personas", "Actuacions de les persones", [
            ("Incumplimiento de procedimientos o instrucciones de trabajo",
             "Incompliment de procediments o instruccions de treball"),
            ("No utilización de los equipos de protección individual puestos a disposición",
             "No utilització dels equips de protecció individual posats a disposició"),
            ("Retirada o anulación de protecciones o dispositivos de seguridad",
             "Retirada o anul·lació de proteccions o dispositius de seguretat"),
        ]),
        ("2", "Factores personales", "Factors personals", [
            ("Falta de experiencia en la tarea", "Falta d'experiència en la tasca"),
            ("Fatiga", "Fatiga"),
            ("Capacidades físicas o sensoriales inadecuadas para la tarea",
             "Capacitats físiques o sensorials inadequades per a la tasca"),
        ]),
    ]),
    ("3", "FACTORES RELATIVOS AL AMBIENTE EN EL LUGAR DE TRABAJO",
     "FACTORS RELATIUS A L'AMBIENT EN EL LLOC DE TREBALL", [
        ("1", "Ambiente físico", "Ambient físic", [
            ("Iluminación insuficiente o inadecuada", "Il·luminació insuficient o inadequada"),
            ("Ruido o vibraciones", "Soroll o vibracions"),
            ("Temperatura o humedad extremas", "Temperatura o humitat extremes"),
        ]),
        ("2", "Agentes químicos y biológicos", "Agents químics i biològics", [
            ("Exposición a agentes químicos", "Exposició a agents químics"),
            ("Exposición a agentes biológicos", "Exposició a agents biològics"),
        ]),
    ]),
    ("4", "ORGANIZACIÓN DEL TRABAJO Y GESTIÓN DE LA PREVENCIÓN",
     "ORGANITZACIÓ DEL TREBALL I GESTIÓ DE LA PREVENCIÓ", [
        ("1", "Organización del trabajo", "Organització del treball", [
            ("Método de trabajo inadecuado", "Mètode de treball inadequat"),
            ("Ritmo de trabajo elevado o tareas con apremio de tiempo",
             "Ritme de treball elevat o tasques amb pressa de temps"),
            ("Trabajo en solitario sin medidas de vigilancia",
             "Treball en solitari sense mesures de vigilància"),
        ]),
        ("2", "Gestión de la prevención", "Gestió de la prevenció", [
            ("Riesgo no identificado en la evaluación de riesgos",
             "Risc no identificat en l'avaluació de riscos"),
            ("Formación o información insuficientes sobre los riesgos",
             "Formació o informació insuficients sobre els riscos"),
            ("Falta de vigilancia o supervisión", "Falta de vigilància o supervisió"),
        ]),
    ]),
]


def causas(idioma):
    filas = []
    for digito, titulo_es, titulo_val, apartados in CAUSAS:
        filas.append((digito, (titulo_es, titulo_val)[idioma]))
        for sub, enc_es, enc_val, lista in apartados:
            encabezado = digito + sub
            filas.append((encabezado, (enc_es, enc_val)[idioma]))
            for i, causa in enumerate(lista, 1):
                filas.append((f"{encabezado}{i:02d}", causa[idioma]))
            filas.append((encabezado + "99", OTROS[idioma]))
        filas.append((digito + "9", NO_PROCEDEN[idioma]))
    return filas


def main():
    if len(sys.argv) > 2:
        raise SystemExit("usage: generar-listas.py [FOLDER]")
    carpeta = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else RAIZ.parent / "shared/data"
    faltan = [n for n in FUENTES if not (carpeta / n).is_file()]
    if faltan:
        raise SystemExit(f"{carpeta}: missing {', '.join(faltan)} (give the folder of the "
                         "public lists as the argument)")
    escribir("cnaes09.bd.txt", ["Código", "Actividad"],
             [(c, t) for c, t, _ in tsv(carpeta, "cnae2009.tsv")])
    escribir("cnaes.bd.txt", ["Código", "Actividad"], cnae93())
    escribir("PROVINCIAS.bd.txt", ["Código", "Provincia"], tsv(carpeta, "provinces.tsv"))
    escribir("MUNICIPIOS.bd.txt", ["Provincia", "Municipio", "Nombre"],
             tsv(carpeta, "municipalities.tsv"))
    escribir("accidente.bd.txt", ["Código", "Tipo de accidente"],
             [(c, es) for c, es, _ in ACCIDENTES])
    escribir("accidenteval.bd.txt", ["Codi", "Tipus d'accident"],
             [(c, val) for c, _, val in ACCIDENTES])
    escribir("causes.bd.txt", ["Código", "Causa"], causas(0))
    escribir("causesval.bd.txt", ["Codi", "Causa"], causas(1))


if __name__ == "__main__":
    main()
