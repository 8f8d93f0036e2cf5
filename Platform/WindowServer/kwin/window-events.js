// Tells the tracker which window is active, as it changes. KWin runs this script on the tracker's
// request; the tracker fills in where to call back before it hands the script over.
//
// Runs on KWin 5.27 (clientActivated, activeClient, clientList) and 6.x (windowActivated,
// activeWindow, windowList). Every call carries one JSON text, so that no D-Bus signature depends
// on how a KWin version converts script values.
var callbackService = "@CALLBACK_SERVICE@";
var callbackPath = "@CALLBACK_PATH@";
var callbackInterface = "@CALLBACK_INTERFACE@";

function send(message) {
    callDBus(callbackService, callbackPath, callbackInterface, "Event", JSON.stringify(message));
}

function text(value) {
    if (value === undefined || value === null)
        return "";
    if (typeof value === "string")
        return value;
    // KWin 5 hands some byte-array properties (the window class) over as buffers.
    if (value instanceof ArrayBuffer) {
        var bytes = new Uint8Array(value);
        var result = "";
        for (var i = 0; i < bytes.length; ++i)
            result += String.fromCharCode(bytes[i]);
        return result;
    }
    return String(value);
}

function kindOf(w) {
    if (w.desktopWindow) return "desktop";
    if (w.dock) return "dock";
    if (w.notification || w.criticalNotification || w.onScreenDisplay) return "notification";
    if (w.tooltip) return "tooltip";
    if (w.popupMenu || w.dropdownMenu || w.comboBox || w.menu || w.popupWindow) return "popup";
    if (w.dndIcon) return "dnd";
    if (w.toolbar || w.utility || w.splash) return "utility";
    if (w.dialog && w.modal) return "modal";
    return w.keepAbove ? "above" : "normal";
}

function onCurrentDesktop(w) {
    if (w.onAllDesktops)
        return true;
    var current = workspace.currentDesktop;
    if (w.desktops !== undefined && w.desktops !== null && w.desktops.length !== undefined) {
        for (var i = 0; i < w.desktops.length; ++i) {
            if (w.desktops[i] === current || (w.desktops[i] && current && w.desktops[i].id === current.id))
                return true;
        }
        return w.desktops.length === 0;
    }
    if (typeof w.desktop === "number")
        return w.desktop === current || w.desktop === -1;
    return true;
}

function describe(w) {
    var g = w.frameGeometry || {};
    return {
        id: text(w.internalId),
        caption: text(w.caption),
        pid: typeof w.pid === "number" ? w.pid : 0,
        resourceClass: text(w.resourceClass),
        resourceName: text(w.resourceName),
        desktopFileName: text(w.desktopFileName),
        x11Window: typeof w.windowId === "number" ? w.windowId : 0,
        x: Math.round(g.x || 0), y: Math.round(g.y || 0),
        width: Math.round(g.width || 0), height: Math.round(g.height || 0),
        kind: kindOf(w),
        fullScreen: !!w.fullScreen,
        shown: !w.minimized && !w.hidden && onCurrentDesktop(w)
    };
}

function windows() {
    if (typeof workspace.windowList === "function")
        return workspace.windowList();
    return workspace.clientList();
}

function active() {
    return workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
}

function screens() {
    var result = [];
    var add = function (screen, dpr) {
        var frame = workspace.clientArea(KWin.ScreenArea, screen, workspace.currentDesktop);
        var visible = workspace.clientArea(KWin.PlacementArea, screen, workspace.currentDesktop);
        result.push({x: frame.x, y: frame.y, width: frame.width, height: frame.height,
                     visibleX: visible.x, visibleY: visible.y, visibleWidth: visible.width, visibleHeight: visible.height,
                     scale: dpr || 1});
    };
    if (workspace.screens !== undefined && workspace.screens !== null && workspace.screens.length !== undefined) {
        for (var i = 0; i < workspace.screens.length; ++i)
            add(workspace.screens[i], workspace.screens[i].devicePixelRatio);
    } else {
        for (var j = 0; j < workspace.numScreens; ++j)
            add(j, 1);
    }
    return result;
}

function snapshot() {
    var list = windows();
    var described = [];
    for (var i = 0; i < list.length; ++i)
        described.push(describe(list[i]));
    var a = active();
    send({event: "snapshot", windows: described, active: a ? text(a.internalId) : "", screens: screens()});
}

function watch(w) {
    var changed = function () { send({event: "window", window: describe(w)}); };
    w.captionChanged.connect(changed);
    if (w.fullScreenChanged) w.fullScreenChanged.connect(changed);
    if (w.minimizedChanged) w.minimizedChanged.connect(changed);
    if (w.desktopsChanged) w.desktopsChanged.connect(changed);
    if (w.desktopChanged) w.desktopChanged.connect(changed);
}

function added(w) {
    watch(w);
    send({event: "window", window: describe(w)});
}

function removed(w) {
    send({event: "removed", id: text(w.internalId)});
}

function activated(w) {
    send({event: "activated", window: w ? describe(w) : null});
}

var list = windows();
for (var i = 0; i < list.length; ++i)
    watch(list[i]);
(workspace.windowAdded || workspace.clientAdded).connect(added);
(workspace.windowRemoved || workspace.clientRemoved).connect(removed);
(workspace.windowActivated || workspace.clientActivated).connect(activated);
workspace.currentDesktopChanged.connect(function () { send({event: "desktop"}); snapshot(); });
var screensChanged = workspace.screensChanged || workspace.numberScreensChanged;
if (screensChanged) screensChanged.connect(snapshot);
if (workspace.screenResized) workspace.screenResized.connect(snapshot);
snapshot();
