# D-Bus activation: a service file naming the built service, and a session-bus configuration for
# tests (scripts/with-session) that activates services from this build.
set(VANTRY_DBUS_DIR ${CMAKE_BINARY_DIR}/dbus)
file(GENERATE OUTPUT ${VANTRY_DBUS_DIR}/services/info.norvaxel.VantryHelper.InfoExtractorService.service
  CONTENT "[D-BUS Service]\nName=info.norvaxel.VantryHelper.InfoExtractorService\nExec=$<TARGET_FILE:VantryInfoExtractorService>\n")
# A session bus that activates this build's services, and (with extra) more folders of services.
function(vantry_write_session_config file extra)
  file(WRITE ${file}
"<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"
 \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <servicedir>${VANTRY_DBUS_DIR}/services</servicedir>${extra}
  <policy context=\"default\">
    <allow send_destination=\"*\" eavesdrop=\"true\"/>
    <allow eavesdrop=\"true\"/>
    <allow own=\"*\"/>
  </policy>
</busconfig>
")
endfunction()
vantry_write_session_config(${VANTRY_DBUS_DIR}/session.conf "")
# The same bus with the desktop's own services too (the calendar store, for one), for the tests
# that read them (scripts/with-session --desktop-services).
vantry_write_session_config(${VANTRY_DBUS_DIR}/session-desktop.conf "\n  <standard_session_servicedirs/>")
