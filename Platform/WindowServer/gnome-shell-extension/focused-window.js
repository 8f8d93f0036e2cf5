// The window in front, told to the Vantry tracker over the session bus. GNOME Shell gives other
// programs no way to learn it, so the tracker ships this extension and the user enables it once.
//
// Only the process that owns the tracker's bus name may read it: Get answers no other caller,
// and every change goes to the tracker alone as a unicast signal, so no other program of the
// session learns the user's windows through it.

const BUS_NAME = 'info.norvaxel.VantryHelper.FocusedWindow';
const OBJECT_PATH = '/info/norvaxel/VantryHelper/FocusedWindow';
const INTERFACE = 'info.norvaxel.VantryHelper.FocusedWindow';
const TRACKER_NAME = 'info.norvaxel.VantryHelper';

const INTERFACE_XML = `<node>
  <interface name="${INTERFACE}">
    <method name="Get"><arg type="a{sv}" name="window" direction="out"/></method>
    <method name="ListWindows"><arg type="aa{sv}" name="windows" direction="out"/></method>
    <signal name="Changed"><arg type="a{sv}" name="window"/></signal>
  </interface>
</node>`;

class FocusedWindowExporter {
    enable() {
        this._serial = 0;
        this._tracker = null;
        this._window = null;
        this._windowSignals = [];
        this._exported = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._exported.export(Gio.DBus.session, OBJECT_PATH);
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, BUS_NAME, Gio.BusNameOwnerFlags.NONE, null, null);
        this._watchId = Gio.bus_watch_name_on_connection(Gio.DBus.session, TRACKER_NAME, Gio.BusNameWatcherFlags.NONE,
            (_connection, _name, owner) => {
                this._tracker = owner;
                this._emit();
            },
            () => {
                this._tracker = null;
            });
        this._focusId = global.display.connect('notify::focus-window', () => this._focusChanged());
        this._focusChanged();
    }

    disable() {
        global.display.disconnect(this._focusId);
        this._forgetWindow();
        Gio.bus_unwatch_name(this._watchId);
        Gio.bus_unown_name(this._nameId);
        this._exported.unexport();
        this._exported = null;
        this._tracker = null;
    }

    _forgetWindow() {
        if (this._window) {
            for (const id of this._windowSignals)
                this._window.disconnect(id);
        }
        this._windowSignals = [];
        this._window = null;
    }

    _focusChanged() {
        this._forgetWindow();
        const window = global.display.focus_window;
        if (window) {
            this._window = window;
            for (const property of ['title', 'wm-class', 'gtk-application-id', 'fullscreen'])
                this._windowSignals.push(window.connect(`notify::${property}`, () => this._emit()));
            this._windowSignals.push(window.connect('unmanaged', () => this._forgetWindow()));
        }
        this._emit();
    }

    _describe(window) {
        const string = text => new GLib.Variant('s', text || '');
        const rect = window.get_frame_rect();
        const app = Shell.WindowTracker.get_default().get_window_app(window);
        const description = {
            'id': new GLib.Variant('u', window.get_stable_sequence()),
            'title': string(window.get_title()),
            'wm-class': string(window.get_wm_class()),
            'wm-class-instance': string(window.get_wm_class_instance()),
            'gtk-application-id': string(window.get_gtk_application_id()),
            'sandboxed-app-id': string(window.get_sandboxed_app_id()),
            'app-id': string(app && !app.is_window_backed() ? app.get_id() : ''),
            'app-name': string(app ? app.get_name() : ''),
            'pid': new GLib.Variant('i', window.get_pid()),
            'x11': new GLib.Variant('b', window.get_client_type() === Meta.WindowClientType.X11),
            'window-type': new GLib.Variant('u', window.get_window_type()),
            'fullscreen': new GLib.Variant('b', window.is_fullscreen()),
            'on-screen': new GLib.Variant('b', !window.minimized
                && (window.is_on_all_workspaces() || window.get_workspace() === global.workspace_manager.get_active_workspace())),
            'geometry': new GLib.Variant('(iiii)', [rect.x, rect.y, rect.width, rect.height]),
        };
        return description;
    }

    // The focused window (none when nothing has focus), with the monitors, the primary first.
    _state() {
        const state = this._window ? this._describe(this._window) : {};
        const monitors = [];
        const scales = [];
        const primary = global.display.get_primary_monitor();
        for (let i = 0; i < global.display.get_n_monitors(); i++) {
            const rect = global.display.get_monitor_geometry(i);
            const entry = [[rect.x, rect.y, rect.width, rect.height], global.display.get_monitor_scale(i)];
            if (i === primary) {
                monitors.unshift(entry[0]);
                scales.unshift(entry[1]);
            } else {
                monitors.push(entry[0]);
                scales.push(entry[1]);
            }
        }
        state['monitors'] = new GLib.Variant('a(iiii)', monitors);
        state['monitor-scales'] = new GLib.Variant('ad', scales);
        state['serial'] = new GLib.Variant('t', this._serial);
        return new GLib.Variant('(a{sv})', [state]);
    }

    _emit() {
        this._serial++;
        if (!this._tracker)
            return;
        Gio.DBus.session.emit_signal(this._tracker, OBJECT_PATH, INTERFACE, 'Changed', this._state());
    }

    _windows() {
        const windows = global.display.get_tab_list(Meta.TabList.NORMAL_ALL, null);
        return new GLib.Variant('(aa{sv})', [windows.map(window => this._describe(window))]);
    }

    // Calls are answered by hand (the Async form) so that the caller is checked first.
    GetAsync(_parameters, invocation) {
        this._answerTracker(invocation, () => this._state());
    }

    ListWindowsAsync(_parameters, invocation) {
        this._answerTracker(invocation, () => this._windows());
    }

    // The tracker's name may have changed hands since the last watch event, so its owner is
    // asked at each call: a tracker that just started is answered, an old one is not.
    _answerTracker(invocation, answer) {
        const sender = invocation.get_sender();
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'GetNameOwner',
            new GLib.Variant('(s)', [TRACKER_NAME]), new GLib.VariantType('(s)'), Gio.DBusCallFlags.NONE, 1000, null,
            (bus, result) => {
                let owner = null;
                try {
                    owner = bus.call_finish(result).deepUnpack()[0];
                } catch (e) {
                    owner = null;
                }
                if (!owner || owner !== sender) {
                    invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
                        'Only the Vantry tracker may read the focused window');
                    return;
                }
                invocation.return_value(answer());
            });
    }
}
