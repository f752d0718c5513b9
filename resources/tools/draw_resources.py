#!/usr/bin/env python3
"""Draws the program's pictures: the window icon, the five button glyphs and the
help page's header picture.

Run from anywhere: python3 resources/tools/draw_resources.py
Writes resources/icon/ostrel.ico, resources/glyphs/*.bmp and resources/h.jpg.
Only the standard library is used for drawing; ImageMagick's `convert` encodes the
JPEG (progressive JFIF), which the standard library cannot.

Shapes are coverage functions sampled on a 4x4 grid per pixel, so edges come out
smooth where the format can hold it.
"""

import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.dirname(HERE)

SAMPLES = 4

# The glyph bitmaps' transparent colour (the toolkit masks it out).
KEY = (255, 0, 255)
# Edge pixels of a glyph are blended against a light button face.
FACE = (240, 240, 240)


# --- geometry: each shape answers "is this point inside?" ---------------------------

def polygon(points):
    def inside(x, y):
        result = False
        n = len(points)
        for i in range(n):
            x1, y1 = points[i]
            x2, y2 = points[(i + 1) % n]
            if (y1 > y) != (y2 > y):
                cross = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
                if x < cross:
                    result = not result
        return result
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
    px, py = ax + t * dx, ay + t * dy
    return math.hypot(x - px, y - py)


def stroke(points, width, closed=False):
    """A polyline of the given width."""
    pairs = list(zip(points, points[1:]))
    if closed:
        pairs.append((points[-1], points[0]))
    half = width / 2.0

    def inside(x, y):
        return any(segment_distance(x, y, a[0], a[1], b[0], b[1]) <= half for a, b in pairs)
    return inside


def arc(cx, cy, radius, width, start_deg, end_deg):
    """A ring sector, angles counter-clockwise from east with y pointing down."""
    half = width / 2.0

    def inside(x, y):
        r = math.hypot(x - cx, y - cy)
        if abs(r - radius) > half:
            return False
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        s, e = start_deg % 360, end_deg % 360
        return s <= a <= e if s <= e else (a >= s or a <= e)
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


# --- canvas ------------------------------------------------------------------------

class Canvas:
    """RGBA pixels, straight alpha, top row first."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [[(0, 0, 0, 0.0) for _ in range(width)] for _ in range(height)]

    def fill(self, shape, colour, scale=1.0, hard=False):
        """Paints `shape` over what is there; `scale` is pixels per design unit.
        `hard` paints whole pixels only (for a palette that cannot blend)."""
        step = 1.0 / SAMPLES
        for py in range(self.height):
            for px in range(self.width):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        x = (px + (sx + 0.5) * step) / scale
                        y = (py + (sy + 0.5) * step) / scale
                        if shape(x, y):
                            hits += 1
                coverage = hits / float(SAMPLES * SAMPLES)
                if hard:
                    coverage = 1.0 if coverage >= 0.5 else 0.0
                if coverage:
                    self.over(px, py, colour, coverage)

    def over(self, x, y, colour, alpha):
        r, g, b, a = self.pixels[y][x]
        out_a = alpha + a * (1 - alpha)
        if out_a == 0:
            return
        mix = lambda c, d: (c * alpha + d * a * (1 - alpha)) / out_a
        self.pixels[y][x] = (mix(colour[0], r), mix(colour[1], g), mix(colour[2], b), out_a)

    def flattened(self, background, key=None):
        """Opaque RGB rows; with a key, mostly transparent pixels become the key."""
        rows = []
        for row in self.pixels:
            out = []
            for r, g, b, a in row:
                if key is not None and a < 0.5:
                    out.append(key)
                    continue
                out.append(tuple(int(round(c * a + bg * (1 - a))) for c, bg in zip((r, g, b), background)))
            rows.append(out)
        return rows

    def rgba8(self):
        return [[(int(round(r)), int(round(g)), int(round(b)), int(round(a * 255))) for r, g, b, a in row]
                for row in self.pixels]


# --- file formats ------------------------------------------------------------------

def bmp24(rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    return header + info + data


def and_mask(alpha_rows):
    """1 bit per pixel, bottom row first, set where the pixel is transparent."""
    width = len(alpha_rows[0])
    stride = ((width + 31) // 32) * 4
    data = bytearray()
    for row in reversed(alpha_rows):
        line = bytearray(stride)
        for x, a in enumerate(row):
            if a < 128:
                line[x // 8] |= 0x80 >> (x % 8)
        data += line
    return data


# The 16 colours every display could show.
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
       (0, 255, 255), (255, 255, 255)]


def nearest_vga(colour):
    return min(range(16), key=lambda i: sum((a - b) ** 2 for a, b in zip(colour, VGA[i])))


def ico_image_4bit(canvas):
    rgba = canvas.rgba8()
    width, height = canvas.width, canvas.height
    stride = ((width * 4 + 31) // 32) * 4
    data = bytearray()
    for row in reversed(rgba):
        line = bytearray(stride)
        for x, (r, g, b, a) in enumerate(row):
            index = nearest_vga((r, g, b)) if a >= 128 else 0
            line[x // 2] |= index << (4 if x % 2 == 0 else 0)
        data += line
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in VGA)
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    return info + palette + data + and_mask([[p[3] for p in row] for row in rgba])


def png(canvas):
    raw = bytearray()
    for row in canvas.rgba8():
        raw.append(0)
        for pixel in row:
            raw += bytes(pixel)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + \
        chunk(b"IEND", b"")


def ico(entries):
    """entries: (width, height, colour count, bit count, image bytes)."""
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    body = b""
    for width, height, colours, bits, image in entries:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, colours, 0, 1, bits, len(image), offset)
        offset += len(image)
        body += image
    return out + body


# --- the pictures ------------------------------------------------------------------

def arrow_head(cx, cy, radius, angle_deg, width, length):
    """A triangle at the point of a circle at `angle_deg`, pointing clockwise."""
    a = math.radians(angle_deg)
    px, py = cx + radius * math.cos(a), cy - radius * math.sin(a)
    tx, ty = math.sin(a), math.cos(a)   # clockwise tangent (y down)
    nx, ny = math.cos(a), -math.sin(a)  # outwards
    half = width / 2.0
    return polygon([(px + nx * half, py + ny * half), (px + tx * length, py + ty * length),
                    (px - nx * half, py - ny * half)])


def glyph_reload():
    # Two arcs of one circle, each ending in an arrowhead that points on, clockwise.
    c, r, w = 7.5, 4.9, 2.2
    shape = union(arc(c, c, r, w, 75, 185), arc(c, c, r, w, 255, 365), arrow_head(c, c, r, 75, 6.6, 4.6),
                  arrow_head(c, c, r, 255, 6.6, 4.6))
    canvas = Canvas(16, 16)
    canvas.fill(shape, (0, 60, 200))
    return canvas


def glyph_gear():
    c = 7.5
    teeth = 8

    def gear(x, y):
        r = math.hypot(x - c, y - c)
        if r <= 5.0:
            return True
        if r > 7.3:
            return False
        a = math.atan2(y - c, x - c) * teeth / (2 * math.pi)
        return abs(a - round(a)) < 0.27
    canvas = Canvas(16, 16)
    canvas.fill(minus(gear, circle(c, c, 2.0)), (0, 40, 150))
    canvas.fill(minus(circle(c, c, 4.1), circle(c, c, 2.8)), (60, 120, 230))
    return canvas


def star_points(cx, cy, outer, inner):
    points = []
    for i in range(10):
        radius = outer if i % 2 == 0 else inner
        angle = math.radians(-90 + i * 36)
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


def glyph_star():
    canvas = Canvas(16, 16)
    canvas.fill(polygon(star_points(7.5, 8.3, 7.9, 3.3)), (170, 110, 0))
    canvas.fill(polygon(star_points(7.5, 8.3, 6.4, 2.6)), (255, 215, 0))
    canvas.fill(polygon(star_points(7.5, 7.6, 3.0, 1.3)), (255, 245, 150))
    return canvas


def glyph_page():
    # A sheet with its upper right corner folded down.
    outline = [(2.5, 0.5), (10.0, 0.5), (13.5, 4.0), (13.5, 15.5), (2.5, 15.5)]
    fold = [(10.0, 0.5), (10.0, 4.0), (13.5, 4.0)]
    canvas = Canvas(16, 16)
    canvas.fill(polygon(outline), (255, 255, 255))
    canvas.fill(polygon(fold), (200, 200, 200))
    canvas.fill(stroke(outline, 1.0, closed=True), (64, 64, 64))
    canvas.fill(stroke([(10.0, 0.5), (10.0, 4.0), (13.5, 4.0)], 1.0), (64, 64, 64))
    return canvas


def check_mark(dx):
    return [(dx + 1.5, 9.5), (dx + 4.5, 6.5), (dx + 7.0, 9.0), (dx + 13.5, 2.5), (dx + 16.5, 5.5),
            (dx + 7.0, 15.0)]


def glyph_execute():
    canvas = Canvas(36, 18)
    # Enabled: a green check mark with a darker rim.
    canvas.fill(polygon(check_mark(0)), (0, 100, 0))
    inner = [(3.3, 9.5), (4.5, 8.3), (7.0, 10.8), (13.5, 4.3), (14.7, 5.5), (7.0, 13.2)]
    canvas.fill(polygon(inner), (40, 190, 40))
    # Disabled: the same mark, pale inside a grey outline.
    canvas.fill(polygon(check_mark(18)), (128, 128, 128))
    canvas.fill(polygon([(x + 18, y) for x, y in inner]), (215, 215, 215))
    return canvas


def icon(size, hard=False):
    """A serial connector with its lead on a blue tile, drawn in 32-unit design space."""
    scale = size / 32.0
    canvas = Canvas(size, size)

    def rounded_square(x0, y0, x1, y1, radius):
        def inside(x, y):
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        return inside

    def paint(shape, colour):
        canvas.fill(shape, colour, scale, hard)

    paint(rounded_square(0, 0, 32, 32, 5), (0, 0, 128))
    paint(rounded_square(2, 2, 30, 30, 4), (0, 0, 255))
    # The connector's shell, wider at the top, and its nine pins.
    paint(polygon([(4, 9), (28, 9), (25, 23), (7, 23)]), (192, 192, 192))
    paint(polygon([(6, 11), (26, 11), (23.6, 21), (8.4, 21)]), (255, 255, 255))
    # At 16 pixels a pin is one pixel: centred on pixels, not between them.
    shift, pin = (1, 1.3) if size <= 16 else (0, 1.3)
    pins = [circle(8 + shift + i * 4, 14 + shift, pin) for i in range(5)] + \
        [circle(10 + shift + i * 4, 18 + shift, pin) for i in range(4)]
    paint(union(*pins), (0, 0, 0))
    # A yellow lead going down to the USB end.
    paint(polygon([(14, 23), (18, 23), (18, 30), (14, 30)]), (255, 255, 0))
    return canvas


def header_picture():
    """640 x 174: a dark red band with a thin dark border and a rounded upper left
    corner, fading to white over its right fifth."""
    width, height = 640, 174
    radius = 36.0
    border = 2.0
    fade_start = width * 4 / 5
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            px, py = x + 0.5, y + 0.5
            # Distance inside the band's outline (negative outside).
            if px < radius and py < radius:
                inside = radius - math.hypot(px - radius, py - radius)
            else:
                inside = min(px, py, height - py)
            if inside <= 0:
                colour = (255, 255, 255)
            else:
                # A little light from above, so the band is not flat.
                t = py / height
                red = (150 - 50 * t, 18 - 14 * t, 18 - 14 * t)
                edge = (70, 0, 0)
                colour = edge if inside < border else red
                if 0 < inside < 1:
                    colour = tuple(c * inside + 255 * (1 - inside) for c in colour)
            if px > fade_start:
                f = min(1.0, (px - fade_start) / (width - fade_start))
                f = f * f * (3 - 2 * f)
                colour = tuple(c * (1 - f) + 255 * f for c in colour)
            row.append(tuple(int(round(c)) for c in colour))
        rows.append(row)
    return rows


def write_jpeg(rows, path, quality):
    height, width = len(rows), len(rows[0])
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "h.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (width, height))
            for row in rows:
                f.write(bytes(c for pixel in row for c in pixel))
        subprocess.run(["convert", ppm, "-strip", "-interlace", "JPEG", "-sampling-factor", "2x2",
                        "-quality", str(quality), "-density", "1", "-units", "undefined", "jpeg:" + path],
                       check=True)


def main():
    os.makedirs(os.path.join(RESOURCES, "glyphs"), exist_ok=True)
    os.makedirs(os.path.join(RESOURCES, "icon"), exist_ok=True)
    glyphs = {"reload": glyph_reload(), "gear": glyph_gear(), "star": glyph_star(), "page": glyph_page(),
              "execute": glyph_execute()}
    for name, canvas in glyphs.items():
        with open(os.path.join(RESOURCES, "glyphs", name + ".bmp"), "wb") as f:
            f.write(bmp24(canvas.flattened(FACE, KEY)))

    entries = []
    for size in (32, 16):
        entries.append((size, size, 16, 4, ico_image_4bit(icon(size, hard=True))))
    # The full-colour images as PNG, which Windows reads in icons of every size since
    # Vista: a tenth of the bytes of the same pixels as a bitmap (the 48 x 48 one 0.6 KB
    # instead of 9.6 KB), and every byte of the icon is in the exe.
    for size in (48, 32, 16, 256):
        entries.append((size, size, 0, 32, png(icon(size))))
    with open(os.path.join(RESOURCES, "icon", "ostrel.ico"), "wb") as f:
        f.write(ico(entries))

    quality = int(sys.argv[1]) if len(sys.argv) > 1 else 80
    write_jpeg(header_picture(), os.path.join(RESOURCES, "h.jpg"), quality)


if __name__ == "__main__":
    main()
