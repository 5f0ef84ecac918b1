# SPDX-License-Identifier: MIT
"""What a screen reader learns of the Qt window over AT-SPI: its tree, then the events sent while
scripts/qt-accessibility-act.sh drives the window (the announcements), then the tree again.

Usage: /usr/bin/python3 scripts/qt_accessibility.py APPLICATION_NAME ACTION_SCRIPT
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# Events a reader speaks from; a keystroke's own text insertion is left out as noise.
EVENTS = (
    "object:property-change:accessible-description",
    "object:property-change:accessible-name",
    "object:state-changed:showing",
    "object:text-changed",
)


def find_application(name):
    for _ in range(50):
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == name:
                return application
        time.sleep(0.2)
    sys.exit(f"qt_accessibility: no application named {name!r} on the accessibility bus")


def dump(node, depth=0):
    line = f"{'  ' * depth}[{node.getRoleName()}] {node.name!r}"
    if node.description:
        line += f" description={node.description!r}"
    if not node.getState().contains(pyatspi.STATE_SHOWING):
        line += " (not showing)"
    print(line)
    for child in node:
        if child is not None:
            dump(child, depth + 1)


def main():
    application = find_application(sys.argv[1])
    print("== tree before")
    dump(application)

    heard = []

    def on_event(event):
        if event.type.startswith("object:text-changed:insert") and len(str(event.any_data)) == 1:
            return
        source = event.source
        if event.type.endswith("accessible-description"):
            value = source.description  # as the reader finds it when the event arrives
        else:
            value = event.any_data if isinstance(event.any_data, (str, int)) else ""
        heard.append(f"{event.type} on [{source.getRoleName()}] {source.name!r} {value!r}".rstrip())

    for kind in EVENTS:
        pyatspi.Registry.registerEventListener(on_event, kind)
    loop = GLib.MainLoop()

    def finish():
        print("== events")
        for line in heard:
            print(line)
        print("== tree after")
        dump(application)
        loop.quit()
        return False

    def act():
        subprocess.run(["bash", sys.argv[2]], check=True)
        GLib.timeout_add(1500, finish)  # the bus delivers the last events
        return False

    GLib.timeout_add(500, act)
    loop.run()


if __name__ == "__main__":
    main()
