#!/usr/bin/env python3
"""Draws the tool-bar pictures of QUELM07's main window as 24 x 24 PNG files.

The PNG files are kept in the repository and compiled into the program as Qt resources;
run this script (standard library only) only to change them.
"""
import math
import struct
import zlib

N = 24
MUESTRAS = 4  # samples per pixel side, for smooth edges


def color(texto, alfa=255):
    texto = texto.lstrip('#')
    return tuple(int(texto[i:i + 2], 16) for i in (0, 2, 4)) + (alfa,)


class Lienzo:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * N for _ in range(N)]

    def pintar(self, dentro, c):
        paso = 1.0 / MUESTRAS
        for y in range(N):
            for x in range(N):
                n = 0
                for sy in range(MUESTRAS):
                    for sx in range(MUESTRAS):
                        if dentro(x + (sx + 0.5) * paso, y + (sy + 0.5) * paso):
                            n += 1
                if n:
                    self._sobre(x, y, c, n / (MUESTRAS * MUESTRAS))

    def _sobre(self, x, y, c, cobertura):
        r, g, b, a = self.px[y][x]
        fa = c[3] / 255.0 * cobertura
        ba = a / 255.0
        oa = fa + ba * (1 - fa)
        if oa == 0:
            return
        mezcla = [(c[i] * fa + (r, g, b)[i] * ba * (1 - fa)) / oa for i in range(3)]
        self.px[y][x] = tuple(int(round(v)) for v in mezcla) + (int(round(oa * 255)),)

    # --- shapes ---------------------------------------------------------------------------
    def rect(self, x0, y0, x1, y1, relleno=None, trazo=None, ancho=1.5):
        if relleno:
            self.pintar(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, relleno)
        if trazo:
            self.poli([(x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0)], trazo, ancho)

    def linea(self, a, b, c, ancho=1.5):
        (ax, ay), (bx, by) = a, b
        dx, dy = bx - ax, by - ay
        largo2 = dx * dx + dy * dy or 1e-9

        def dentro(x, y):
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / largo2))
            px, py = ax + t * dx - x, ay + t * dy - y
            return px * px + py * py <= (ancho / 2) ** 2
        self.pintar(dentro, c)

    def poli(self, puntos, c, ancho=1.5):
        for a, b in zip(puntos, puntos[1:]):
            self.linea(a, b, c, ancho)

    def poligono(self, puntos, relleno, trazo=None, ancho=1.5):
        def dentro(x, y):
            d = False
            j = len(puntos) - 1
            for i in range(len(puntos)):
                (xi, yi), (xj, yj) = puntos[i], puntos[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    d = not d
                j = i
            return d
        self.pintar(dentro, relleno)
        if trazo:
            self.poli(puntos + [puntos[0]], trazo, ancho)

    def circulo(self, cx, cy, r, relleno=None, trazo=None, ancho=1.5):
        if relleno:
            self.pintar(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, relleno)
        if trazo:
            self.arco(cx, cy, r, 0, 360, trazo, ancho)

    def arco(self, cx, cy, r, desde, hasta, c, ancho=1.5, ry=None):
        ry = r if ry is None else ry

        def dentro(x, y):
            dx, dy = (x - cx) / r, (y - cy) / ry
            d = math.hypot(dx, dy)
            if abs(d - 1) * min(r, ry) > ancho / 2:
                return False
            ang = math.degrees(math.atan2(-dy, dx)) % 360
            return desde <= ang <= hasta if desde <= hasta else ang >= desde or ang <= hasta
        self.pintar(dentro, c)

    def guardar(self, nombre):
        crudo = b''.join(b'\0' + bytes(v for p in fila for v in p) for fila in self.px)

        def trozo(tipo, datos):
            return (struct.pack('>I', len(datos)) + tipo + datos +
                    struct.pack('>I', zlib.crc32(tipo + datos) & 0xffffffff))
        with open(nombre, 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n')
            f.write(trozo(b'IHDR', struct.pack('>IIBBBBB', N, N, 8, 6, 0, 0, 0)))
            f.write(trozo(b'IDAT', zlib.compress(crudo, 9)))
            f.write(trozo(b'IEND', b''))


AZUL = color('2b4c7e')
BLANCO = color('ffffff')
GRIS = color('808890')


def pagina(l):
    l.poligono([(5, 2), (15, 2), (20, 7), (20, 22), (5, 22)], BLANCO, AZUL)
    l.poli([(15, 2), (15, 7), (20, 7)], AZUL)


def ventana(l, x0, y0, x1, y1):
    l.rect(x0, y0, x1, y1, BLANCO, AZUL)
    l.rect(x0, y0, x1, y0 + 3, AZUL)


def dibujos():
    l = Lienzo()
    pagina(l)
    yield 'nueva', l

    l = Lienzo()
    pagina(l)
    l.linea((8, 11), (17, 11), AZUL)
    l.linea((8, 14), (14, 14), AZUL)
    l.linea((10, 21), (21, 9), color('c07000'), 2.5)
    yield 'borrador', l

    l = Lienzo()
    l.rect(2, 3, 21, 20, BLANCO, AZUL)
    l.rect(2, 3, 21, 7, AZUL)
    for y in (11, 14, 17):
        l.linea((5, y), (18, y), GRIS)
    yield 'panel', l

    l = Lienzo()
    l.poligono([(3, 3), (18, 3), (21, 6), (21, 21), (3, 21)], AZUL)
    l.rect(7, 4, 16, 10, BLANCO)
    l.rect(6, 14, 18, 20, color('d0d8e8'))
    yield 'guardar', l

    l = Lienzo()
    l.rect(3, 2, 14, 22, color('c8d0dc'), color('505860'))
    rojo = color('c02020')
    l.poli([(11, 12), (22, 12)], rojo, 2.5)
    l.poli([(18, 8), (22, 12), (18, 16)], rojo, 2.5)
    yield 'salir', l

    l = Lienzo()
    negro = color('303030')
    l.circulo(7, 18, 3, trazo=negro, ancho=2)
    l.circulo(17, 18, 3, trazo=negro, ancho=2)
    l.linea((9, 16), (17, 3), negro, 2)
    l.linea((15, 16), (7, 3), negro, 2)
    yield 'cortar', l

    l = Lienzo()
    l.rect(3, 2, 14, 16, BLANCO, AZUL)
    l.rect(9, 7, 20, 21, BLANCO, AZUL)
    yield 'copiar', l

    l = Lienzo()
    l.rect(4, 4, 19, 22, color('b08040'), color('604020'))
    l.rect(7, 8, 16, 20, BLANCO, AZUL)
    l.rect(8, 2, 15, 6, GRIS, color('404040'))
    yield 'pegar', l

    l = Lienzo()
    l.poli([(3, 13), (9, 19), (21, 5)], color('208020'), 3.5)
    yield 'validar', l

    azul_claro = color('2b6cbe')
    l = Lienzo()
    l.circulo(12, 12, 10.5, azul_claro, color('1b3c7e'))
    l.arco(12, 9.5, 4, 300, 200, BLANCO, 2.5)
    l.linea((13.5, 12.5), (12, 15), BLANCO, 2.5)
    l.circulo(12, 18.5, 1.5, BLANCO)
    yield 'contenidos', l

    l = Lienzo()
    l.circulo(12, 12, 10.5, azul_claro, color('1b3c7e'))
    l.circulo(12, 7, 1.7, BLANCO)
    l.linea((12, 11), (12, 18), BLANCO, 3)
    yield 'acercade', l

    l = Lienzo()
    ventana(l, 2, 2, 14, 13)
    ventana(l, 6, 6, 18, 17)
    ventana(l, 10, 10, 22, 21)
    yield 'cascada', l

    l = Lienzo()
    ventana(l, 2, 2, 21, 10)
    ventana(l, 2, 13, 21, 21)
    yield 'horizontal', l

    l = Lienzo()
    ventana(l, 2, 2, 10, 21)
    ventana(l, 13, 2, 21, 21)
    yield 'vertical', l

    l = Lienzo()
    oscuro = color('1b3c7e')
    l.circulo(12, 12, 10, color('5a9ad8'), oscuro)
    l.arco(12, 12, 4, 0, 360, oscuro, ry=10)
    for y in (7, 12, 17):
        ancho = math.sqrt(max(0, 100 - (y - 12) ** 2))
        l.linea((12 - ancho, y), (12 + ancho, y), oscuro)
    yield 'confint', l

    l = Lienzo()
    oscuro = color('404040')
    l.rect(7, 2, 17, 9, BLANCO, oscuro)
    l.rect(2, 9, 22, 18, color('909090'), oscuro)
    l.rect(7, 15, 17, 22, BLANCO, oscuro)
    yield 'imprimir', l

    l = Lienzo()
    l.poligono([(2, 9), (13, 9), (13, 4), (22, 12), (13, 20), (13, 15), (2, 15)],
               color('30a030'), color('206020'))
    yield 'enviar', l


if __name__ == '__main__':
    for nombre, lienzo in dibujos():
        lienzo.guardar(nombre + '.png')
