# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks what a user sees first of the installed program, from a screenshot.

    first_screen.py SCREENSHOT.ppm

The screenshot (binary PPM, as ImageMagick's `import -window root` writes it)
shows the program started on an X server of its own without a window
manager, so that its main window fills the screen from the top-left corner.
Checked, as a user would see them:

- the window's colour, RGB 160,192,160, over the free part of the work area;
- the header, white, centred: the middle of its letters follows the middle
  of the design (241 + 491 / 2 of 969 pixels) in proportion to the width,
  and the letters are as wide as in Times New Roman bold at 32 pixels, whose
  metrics the Liberation fonts share; a wider stand-in face moves the middle
  and widens them;
- card 1 at its place (20, 40 in the work area below the 41-pixel header):
  the caption "Задание 1" in its light grey, the money-green frame with its
  white outline, the expression in black and the focused sky-blue answer box,
  the two centred in the frame as a pair.

Prints what it measured; exits with 1 and the reasons when something is off.
"""

import sys

WINDOW = (160, 192, 160)
WHITE = (255, 255, 255)
CAPTION = (240, 240, 240)
MONEY_GREEN = (192, 220, 192)
SKY_BLUE = (166, 202, 240)
BLACK = (0, 0, 0)

HEADER_HEIGHT = 41
# The header label at the design size: its left edge and its width.
HEADER_LEFT, HEADER_WIDTH, DESIGN_WIDTH = 241, 491, 969
# Card 1 on the screen: the card's panel and, inside it, the frame.
CARD_LEFT, CARD_TOP = 20, HEADER_HEIGHT + 40
FRAME_TOP, FRAME_WIDTH, FRAME_HEIGHT = CARD_TOP + 19, 260, 81
BOX_WIDTH = 65


def read_ppm(path):
    with open(path, "rb") as file:
        data = file.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


class Screen:
    def __init__(self, path):
        self.width, self.height, self.data = read_ppm(path)

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.data[at:at + 3])

    def ink(self, colour, left, top, right, bottom, tolerance=8):
        """The columns and rows, within the box, of pixels near colour:
        (first column, last column, first row, last row), or None."""
        xs, ys = [], []
        for y in range(top, bottom):
            for x in range(left, right):
                if all(abs(a - b) <= tolerance for a, b in zip(self.pixel(x, y), colour)):
                    xs.append(x)
                    ys.append(y)
        return (min(xs), max(xs), min(ys), max(ys)) if xs else None

    def share(self, colour, left, top, right, bottom):
        """The share of the box's pixels that are exactly colour."""
        inside = [self.pixel(x, y) == colour for y in range(top, bottom)
                  for x in range(left, right)]
        return sum(inside) / len(inside)


def check(screen):
    """What is off on the screen, as a list of reasons (empty when all is
    well); prints the measurements."""
    failures = []
    width = screen.width

    # The free part of the work area, right of the first row of cards and
    # left of the button column, below the cards.
    share = screen.share(WINDOW, 320, CARD_TOP + 120, width - 140, screen.height - 80)
    print(f"window colour {WINDOW}: {share:.1%} of the free work area")
    if share < 0.999:
        failures.append(f"the work area is not RGB {WINDOW} ({share:.1%})")

    # The header's letters, left of the exit button.
    header = screen.ink(WHITE, 0, 0, width - 40, HEADER_HEIGHT, tolerance=0)
    if header is None:
        failures.append("no white header")
    else:
        left, right = header[0], header[1]
        middle = (left + right) / 2
        expected = (HEADER_LEFT + HEADER_WIDTH / 2) * width / DESIGN_WIDTH
        print(f"header: letters from x {left} to {right}, {right - left + 1} wide, "
              f"middle {middle:.1f} (the design's middle at this width: {expected:.1f})")
        if abs(middle - expected) > 6:
            failures.append(f"the header is not centred: its middle is at {middle:.1f}, "
                            f"not {expected:.1f}")
        if not HEADER_WIDTH - 16 <= right - left + 1 <= HEADER_WIDTH + 4:
            failures.append(f"the header is {right - left + 1} pixels wide, not about "
                            f"{HEADER_WIDTH}: not the metrics of Times New Roman")

    # Card 1: caption, frame, expression and answer box.
    caption = screen.ink(CAPTION, CARD_LEFT, CARD_TOP, CARD_LEFT + 260, FRAME_TOP)
    if caption is None:
        failures.append("card 1 has no caption")
    else:
        print(f"card 1 caption: x {caption[0]} to {caption[1]}, {caption[1] - caption[0] + 1} wide")
        if not 60 <= caption[1] - caption[0] + 1 <= 84:
            failures.append(f"the caption \"Задание 1\" is {caption[1] - caption[0] + 1} pixels "
                            f"wide, not that of Times New Roman at 19 pixels")
    middle_y = FRAME_TOP + FRAME_HEIGHT // 2
    outline = screen.pixel(CARD_LEFT + FRAME_WIDTH // 2, FRAME_TOP)
    fill = screen.share(MONEY_GREEN, CARD_LEFT + 10, FRAME_TOP + 60, CARD_LEFT + FRAME_WIDTH - 10,
                        FRAME_TOP + FRAME_HEIGHT - 5)
    print(f"card 1 frame: outline {outline}, fill {fill:.1%} money green below the task")
    if outline != WHITE or fill < 0.99:
        failures.append("card 1 has no white-edged money-green frame at its place")
    box = screen.ink(SKY_BLUE, CARD_LEFT, FRAME_TOP, CARD_LEFT + FRAME_WIDTH, FRAME_TOP + 60, 0)
    text = screen.ink(BLACK, CARD_LEFT, FRAME_TOP + 10, CARD_LEFT + FRAME_WIDTH, middle_y + 10, 60)
    if box is None or text is None:
        failures.append("card 1 shows no task: "
                        + ("no sky-blue answer box" if box is None else "no expression"))
    else:
        print(f"card 1 task: expression from x {text[0]} to {text[1]}, "
              f"answer box from x {box[0]} to {box[1]}")
        pair_middle = (text[0] + box[1] + 1) / 2
        frame_middle = CARD_LEFT + FRAME_WIDTH / 2
        if not box[1] - box[0] + 1 >= BOX_WIDTH - 4:
            failures.append(f"the answer box is {box[1] - box[0] + 1} pixels wide")
        if not (CARD_LEFT < text[0] and text[1] < box[0] and box[1] < CARD_LEFT + FRAME_WIDTH):
            failures.append("the expression and the answer box do not stand side by side "
                            "inside the frame")
        if abs(pair_middle - frame_middle) > 6:
            failures.append(f"the expression and the box are not centred in the frame: "
                            f"middle {pair_middle:.1f}, not {frame_middle:.1f}")
    return failures


def main():
    failures = check(Screen(sys.argv[1]))
    for failure in failures:
        print(f"FAILED: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
