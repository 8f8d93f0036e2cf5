
function init() {
    return new FocusedWindowExporter();
}
