
export default class VantryTrackerExtension extends Extension {
    enable() {
        this._exporter = new FocusedWindowExporter();
        this._exporter.enable();
    }

    disable() {
        this._exporter.disable();
        this._exporter = null;
    }
}
