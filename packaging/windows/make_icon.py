#!/usr/bin/env python3
"""Draws the calculator's Windows icon: a dish under a sky whose boundary with the earth is
tilted. Writes an .ico with 16, 24, 32, 48, 64 and 256 pixel images.

    make_icon.py OUT.ico
"""
import sys

from PIL import Image, ImageDraw

SIZE = 256


def draw():
    # Drawn four times larger and scaled down: PIL draws without anti-aliasing.
    s = 4
    image = Image.new("RGBA", (SIZE * s, SIZE * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)

    def p(*xy):
        return [v * s for v in xy]

    # The tile: a sky darkening upwards.
    sky = Image.new("RGBA", image.size)
    sky_draw = ImageDraw.Draw(sky)
    for y in range(image.size[1]):
        t = y / image.size[1]
        sky_draw.line([(0, y), (image.size[0], y)],
                      fill=(int(13 + t * 34), int(42 + t * 78), int(92 + t * 104), 255))
    mask = Image.new("L", image.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle(p(8, 8, 248, 248), radius=40 * s, fill=255)
    image.paste(sky, (0, 0), mask)
    # The earth below a tilted boundary, clipped to the tile.
    earth = Image.new("RGBA", image.size, (0, 0, 0, 0))
    earth_draw = ImageDraw.Draw(earth)
    earth_draw.polygon(p(0, 196, 256, 164, 256, 256, 0, 256), fill=(122, 90, 46, 255))
    earth_draw.line(p(0, 196, 256, 164), fill=(232, 195, 90, 255), width=6 * s)
    image.paste(earth, (0, 0), Image.composite(earth, Image.new("RGBA", image.size), mask))
    # Two stars of the cold sky.
    for x, y, r in ((52, 52, 7), (92, 34, 4)):
        d.ellipse(p(x - r, y - r, x + r, y + r), fill=(255, 233, 138, 255))
    outline = (58, 67, 80, 255)
    # Mast and base.
    d.polygon(p(118, 148, 104, 206, 152, 206, 138, 148), fill=(217, 222, 230, 255), outline=outline,
              width=6 * s)
    # The dish, looking up to the right: a quadratic curve closed by its chord.
    def bezier(t):
        a, b, c = (1 - t) ** 2, 2 * (1 - t) * t, t * t
        return a * 60 + b * 96 + c * 196, a * 118 + b * 196 + c * 106
    curve = [bezier(i / 40) for i in range(41)]
    d.polygon([v * s for xy in curve for v in xy], fill=(244, 246, 250, 255), outline=outline, width=8 * s)
    # Feed arm and the feed at the focus.
    d.line(p(128, 140, 170, 74), fill=outline, width=8 * s)
    d.ellipse(p(159, 57, 185, 83), fill=(255, 106, 61, 255), outline=outline, width=6 * s)
    return image.resize((SIZE, SIZE), Image.LANCZOS)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    draw().save(sys.argv[1], format="ICO", sizes=[(16, 16), (24, 24), (32, 32), (48, 48), (64, 64), (256, 256)])


if __name__ == "__main__":
    main()
