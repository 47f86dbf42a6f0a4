#!/usr/bin/env python3
"""Plays systemd's manager on a private bus for the tests of the service
control: the units of one service, their load, active and unit-file
states, the calls that change them, and a control interface through which
the tests set states, make calls fail and read what was called.

usage: manager_peer.py READY_FILE
The bus comes from DBUS_SYSTEM_BUS_ADDRESS; READY_FILE is written once the
manager's name is taken."""

import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

MANAGER = "org.freedesktop.systemd1"
MANAGER_IFACE = "org.freedesktop.systemd1.Manager"
UNIT_IFACE = "org.freedesktop.systemd1.Unit"
SERVICE_IFACE = "org.freedesktop.systemd1.Service"
PROPS = "org.freedesktop.DBus.Properties"
CONTROL = "custra.test.Peer"


def unit_path(name):
    escaped = "".join(c if c.isalnum() else "_%02x" % ord(c) for c in name)
    return "/org/freedesktop/systemd1/unit/" + escaped


class Failure(dbus.DBusException):
    def __init__(self, name, text="refused by the test"):
        super().__init__(text)
        self._dbus_error_name = name


class Unit(dbus.service.Object):
    def __init__(self, bus, manager, name):
        super().__init__(bus, unit_path(name))
        self.manager = manager
        self.name = name
        self.state = {"LoadState": "loaded", "ActiveState": "inactive", "UnitFileState": "disabled"}
        # Reads of ActiveState left while a start is pending (-1: for ever).
        self.pending_reads = -1
        self.timeout_us = 90000000

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, iface, prop):
        self.manager.calls.append("Get %s %s" % (self.name, prop))
        if prop in self.manager.failing_props:
            raise Failure("org.freedesktop.DBus.Error.Failed")
        if prop == "TimeoutStartUSec":
            return dbus.UInt64(self.timeout_us)
        if prop == "ActiveState" and self.state["ActiveState"] == "activating" and self.pending_reads >= 0:
            if self.pending_reads == 0:
                self.state["ActiveState"] = "active"
            else:
                self.pending_reads -= 1
        if prop not in self.state:
            raise Failure("org.freedesktop.DBus.Error.UnknownProperty")
        return dbus.String(self.state[prop])


class Manager(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/systemd1")
        self.bus = bus
        self.calls = []
        self.failing = {}
        self.failing_props = set()
        self.start_pending_reads = None
        self.units = {n: Unit(bus, self, n) for n in ("sertavo.socket", "sertavo.service")}
        self.reloads = 0

    def check(self, method):
        self.calls.append(method)
        if method in self.failing:
            raise Failure(self.failing[method])

    def known(self, names):
        for n in names:
            if n not in self.units:
                raise Failure("org.freedesktop.systemd1.NoSuchUnit", "Unit %s not found." % n)

    @dbus.service.method(MANAGER_IFACE, in_signature="s", out_signature="o")
    def LoadUnit(self, name):
        self.check("LoadUnit " + name)
        if name not in self.units:
            u = Unit(self.bus, self, name)
            u.state["LoadState"] = "not-found"
            self.units[name] = u
        return dbus.ObjectPath(unit_path(name))

    @dbus.service.method(MANAGER_IFACE, in_signature="ss", out_signature="o")
    def StartUnit(self, name, mode):
        self.check("StartUnit " + name)
        self.known([name])
        u = self.units[name]
        if u.state["UnitFileState"] == "masked":
            raise Failure("org.freedesktop.systemd1.UnitMasked", "Unit %s is masked." % name)
        if name.endswith(".service") and self.start_pending_reads is not None:
            u.state["ActiveState"] = "activating"
            u.pending_reads = self.start_pending_reads
        else:
            u.state["ActiveState"] = "active"
        if name.endswith(".service"):
            sock = self.units.get(name[: -len(".service")] + ".socket")
            if sock is not None:
                sock.state["ActiveState"] = "active"
        return dbus.ObjectPath("/org/freedesktop/systemd1/job/1")

    @dbus.service.method(MANAGER_IFACE, in_signature="ss", out_signature="o")
    def StopUnit(self, name, mode):
        self.check("StopUnit " + name)
        self.known([name])
        self.units[name].state["ActiveState"] = "inactive"
        return dbus.ObjectPath("/org/freedesktop/systemd1/job/2")

    def file_states(self, names, state, refuse_masked=False):
        self.known(names)
        changes = []
        for n in names:
            u = self.units[n]
            if refuse_masked and u.state["UnitFileState"] == "masked":
                raise Failure("org.freedesktop.systemd1.UnitMasked", "Unit %s is masked." % n)
            u.state["UnitFileState"] = state
            changes.append(("symlink", n, ""))
        return changes

    @dbus.service.method(MANAGER_IFACE, in_signature="asbb", out_signature="ba(sss)")
    def EnableUnitFiles(self, names, runtime, force):
        self.check("EnableUnitFiles " + ",".join(names))
        return True, self.file_states(names, "enabled", refuse_masked=True)

    @dbus.service.method(MANAGER_IFACE, in_signature="asb", out_signature="a(sss)")
    def DisableUnitFiles(self, names, runtime):
        self.check("DisableUnitFiles " + ",".join(names))
        return self.file_states(names, "disabled")

    @dbus.service.method(MANAGER_IFACE, in_signature="asbb", out_signature="a(sss)")
    def MaskUnitFiles(self, names, runtime, force):
        self.check("MaskUnitFiles " + ",".join(names))
        return self.file_states(names, "masked")

    @dbus.service.method(MANAGER_IFACE, in_signature="asb", out_signature="a(sss)")
    def UnmaskUnitFiles(self, names, runtime):
        self.check("UnmaskUnitFiles " + ",".join(names))
        self.known(names)
        for n in names:
            if self.units[n].state["UnitFileState"] == "masked":
                self.units[n].state["UnitFileState"] = "disabled"
        return []

    @dbus.service.method(MANAGER_IFACE, in_signature="", out_signature="")
    def Reload(self):
        self.check("Reload")
        self.reloads += 1

    # ---- the tests' control
    @dbus.service.method(CONTROL, in_signature="sss", out_signature="")
    def Set(self, unit, prop, value):
        u = self.units[unit]
        if prop == "pending_reads":
            u.pending_reads = int(value)
        elif prop == "TimeoutStartUSec":
            u.timeout_us = int(value)
        else:
            u.state[prop] = value

    @dbus.service.method(CONTROL, in_signature="s", out_signature="")
    def StartPending(self, reads):
        self.start_pending_reads = None if reads == "" else int(reads)

    @dbus.service.method(CONTROL, in_signature="ss", out_signature="")
    def Fail(self, method, error):
        if error:
            self.failing[method] = error
        else:
            self.failing.pop(method, None)

    @dbus.service.method(CONTROL, in_signature="s", out_signature="")
    def FailProperty(self, prop):
        if prop:
            self.failing_props.add(prop)
        else:
            self.failing_props.clear()

    @dbus.service.method(CONTROL, in_signature="", out_signature="s")
    def Dump(self):
        lines = []
        for n in sorted(self.units):
            st = self.units[n].state
            lines.append("unit %s %s" % (n, " ".join("%s=%s" % (k, st[k]) for k in sorted(st))))
        lines += ["call " + c for c in self.calls if not c.startswith("Get ")]
        self.calls = []
        return "\n".join(lines) + "\n"


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SystemBus()
    _name = dbus.service.BusName(MANAGER, bus)
    _manager = Manager(bus)
    with open(sys.argv[1], "w") as f:
        f.write("ready\n")
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
