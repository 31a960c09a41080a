#!/usr/bin/python3
# Counts the drawing the window system is asked to do in a window over some seconds: every
# request that draws into it (whatever it draws, changed or not) is reported by the X DAMAGE
# extension as a damaged rectangle, and each report counts once.
#   count_draws.py WINDOW_ID SECONDS        prints the count
import sys
import time

from Xlib import display
from Xlib.ext import damage

d = display.Display()
if not d.has_extension("DAMAGE"):
    sys.exit("count_draws: the display has no DAMAGE extension")
d.damage_query_version()
window = d.create_resource_object("window", int(sys.argv[1], 0))
seconds = float(sys.argv[2])
notify = d.query_extension("DAMAGE").first_event + damage.DamageNotifyCode
window.damage_create(damage.DamageReportRawRectangles)
d.sync()
# The server reports the whole window as damaged once the reports begin: not a drawing.
time.sleep(0.2)
while d.pending_events():
    d.next_event()
count = 0
end = time.monotonic() + seconds
while time.monotonic() < end:
    while d.pending_events():
        if d.next_event().type == notify:
            count += 1
    time.sleep(0.01)
print(count)
