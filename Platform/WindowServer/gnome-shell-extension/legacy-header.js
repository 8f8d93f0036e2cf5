// GNOME Shell 43 and 44.
const { Gio, GLib, Meta, Shell } = imports.gi;

