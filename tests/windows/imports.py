# SPDX-License-Identifier: GPL-3.0-or-later
"""The program starts on Windows 7 SP1: its import table names no function
that only later systems have. Those it uses where the system has them (the
per-monitor density, the coalescing timer, UI Automation's notifications)
it looks up at run time; a direct import would keep the exe from loading at
all on Windows 7, with the system's "entry point not found".

Run: imports.py OBJDUMP PROGRAM.exe
"""

import re
import subprocess
import sys

# Functions of Windows 8.1 and later, by family: every density call with
# "Dpi" in its name (the Vista one is SetProcessDPIAware), the coalescing
# timer, and whole libraries that Windows 7 lacks or that came with the
# functions above.
NEWER_FUNCTION = re.compile(r"Dpi|^SetCoalescableTimer$|^Uia")
NEWER_LIBRARY = re.compile(r"^(shcore|uiautomationcore|api-ms-win-.*)\.dll$", re.IGNORECASE)


def imports(objdump, program):
    """(library, function) for each entry of the import table."""
    listing = subprocess.run([objdump, "-p", program], capture_output=True, text=True,
                             check=True).stdout
    found, library = [], None
    for line in listing.splitlines():
        named = re.match(r"\s*DLL Name: (\S+)", line)
        if named:
            library = named[1]
            continue
        entry = re.match(r"\s+[0-9a-f]+\s+[0-9]+\s+(\w+)$", line)
        if library and entry:
            found.append((library, entry[1]))
    return found


def main():
    objdump, program = sys.argv[1:3]
    table = imports(objdump, program)
    if not table:
        print(f"no import table read from {program}")
        return 1
    newer = [f"{library}!{function}" for library, function in table
             if NEWER_FUNCTION.search(function) or NEWER_LIBRARY.match(library)]
    libraries = sorted({library for library, _ in table})
    print(f"{len(table)} imports from {', '.join(libraries)}")
    if newer:
        print("imported directly, which Windows 7 does not have: " + ", ".join(newer))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
