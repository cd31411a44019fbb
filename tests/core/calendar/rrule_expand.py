#!/usr/bin/env python3
"""Expands repeat rules with dateutil.rrule, an RFC 5545 expander of its own,
for the comparison in RicherRepeatTest.cpp.

Each line of the file named first reads
    case freq every weekdays nth count until start
freq DAILY/WEEKLY/MONTHLY/YEARLY; weekdays a bit set (bit 0 Monday), 0 none;
nth the week of a monthly weekday (1..5, -1 last), 0 none; count 0 none;
until and start "YYYY-MM-DDTHH:MM:SS", until "-" for none. Each occurrence up
to the end of 2031 is printed as "case YYYY-MM-DD HH:MM:SS".
"""
import sys
from datetime import datetime

from dateutil import rrule

FREQ = {"DAILY": rrule.DAILY, "WEEKLY": rrule.WEEKLY, "MONTHLY": rrule.MONTHLY, "YEARLY": rrule.YEARLY}
DAYS = [rrule.MO, rrule.TU, rrule.WE, rrule.TH, rrule.FR, rrule.SA, rrule.SU]
LIMIT = datetime(2031, 12, 31, 23, 59, 59)


def main():
    with open(sys.argv[1]) as f:
        for line in f:
            if not line.strip():
                continue
            name, freq, every, weekdays, nth, count, until, start = line.split()
            start = datetime.strptime(start, "%Y-%m-%dT%H:%M:%S")
            kw = {"dtstart": start, "interval": int(every), "wkst": rrule.MO}
            weekdays, nth = int(weekdays), int(nth)
            if nth:
                kw["byweekday"] = DAYS[start.weekday()](nth)
            elif weekdays:
                kw["byweekday"] = [DAYS[i] for i in range(7) if weekdays & (1 << i)]
            if int(count):
                kw["count"] = int(count)
            if until != "-":
                kw["until"] = datetime.strptime(until, "%Y-%m-%dT%H:%M:%S")
            for at in rrule.rrule(FREQ[freq], **kw):
                if at > LIMIT:
                    break
                print(name, at.strftime("%Y-%m-%d %H:%M:%S"))


if __name__ == "__main__":
    main()
