/*
 * Sends requests straight to the X server through xcb. Most calls only queue a request and return,
 * so a test calls sync() before it expects another client to see the effect; looking up an atom
 * for the first time also waits for the server. The client remembers its windows and the root
 * properties it sets, and its destructor removes them so that the next test finds the display as
 * it was. A test checks isConnected() before using the rest.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

// A second X11 client for tests: makes windows and sets the properties that applications and
// window managers set, on the display the test runs on.
class X11TestClient {
public:
    X11TestClient()
    {
        // Null arguments take the display from DISPLAY. xcb_connect answers a connection object
        // even on failure, so the error has to be asked for, and m_root then stays
        // XCB_WINDOW_NONE.
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }

    ~X11TestClient()
    {
        for (xcb_window_t window : m_windows)
            xcb_destroy_window(m_connection, window);
        // The root window outlives this client, and so would the properties set on it.
        for (const QByteArray &name : m_rootProperties)
            xcb_delete_property(m_connection, m_root, atom(name));
        stopActingAsWindowManager();
        // The requests above may still be queued, so they are sent and handled before the
        // connection closes.
        sync();
        xcb_disconnect(m_connection);
    }

    bool isConnected() const { return !xcb_connection_has_error(m_connection); }
    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    xcb_window_t create(const QRect &geometry, xcb_window_t parent = XCB_WINDOW_NONE, bool overrideRedirect = false)
    {
        // The client picks the id itself, so the window can be used in further requests without
        // waiting for a reply.
        const xcb_window_t window = xcb_generate_id(m_connection);
        // One value for the one bit in the mask. A window with override redirect set is mapped and
        // placed without the window manager stepping in.
        const uint32_t values[] = {overrideRedirect ? 1u : 0u};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, parent ? parent : m_root, int16_t(geometry.x()),
                          int16_t(geometry.y()), uint16_t(geometry.width()), uint16_t(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
        m_windows.push_back(window);
        return window;
    }

    xcb_window_t createMapped(const QRect &geometry, xcb_window_t parent = XCB_WINDOW_NONE)
    {
        const xcb_window_t window = create(geometry, parent);
        map(window);
        return window;
    }

    void map(xcb_window_t window) { xcb_map_window(m_connection, window); }
    void destroy(xcb_window_t window)
    {
        xcb_destroy_window(m_connection, window);
        // Forgotten here so that the destructor does not destroy the same id again.
        std::erase(m_windows, window);
    }
    void unmap(xcb_window_t window) { xcb_unmap_window(m_connection, window); }
    void raise(xcb_window_t window)
    {
        const uint32_t values[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, values);
    }
    // The server refuses the focus to a window that is not viewable, so the window and its parents
    // have to be mapped first.
    void focus(xcb_window_t window) { xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME); }

    xcb_atom_t atom(const QByteArray &name)
    {
        if (const auto hit = m_atoms.constFind(name); hit != m_atoms.cend())
            return *hit;
        // The 0 has the server create an atom that does not exist yet. The reply belongs to the
        // caller, and freeing a null one is harmless.
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.constData()), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        m_atoms.insert(name, value);
        return value;
    }

    void setBytes(xcb_window_t window, const QByteArray &name, const QByteArray &type, const QByteArray &bytes)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(name), atom(type), 8, uint32_t(bytes.size()),
                            bytes.constData());
    }
    void setCardinals(xcb_window_t window, const QByteArray &name, const QByteArray &type, const std::vector<uint32_t> &values)
    {
        // With format 32 the length counts values, not bytes: one pid is length 1. In setBytes the
        // format is 8, so there the two are the same.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(name), atom(type), 32, uint32_t(values.size()),
                            values.data());
        if (window == m_root && !m_rootProperties.contains(name))
            m_rootProperties.append(name);
    }
    void setAtoms(xcb_window_t window, const QByteArray &name, const QList<QByteArray> &atomNames)
    {
        std::vector<uint32_t> values;
        for (const QByteArray &atomName : atomNames)
            values.push_back(atom(atomName));
        // Atoms are 32-bit values too, and going through setCardinals also records a property set
        // on the root.
        setCardinals(window, name, "ATOM", values);
    }
    void setRootText(const QByteArray &name, const QByteArray &text)
    {
        setBytes(m_root, name, "STRING", text);
        // setBytes does not record root properties, so it is done here.
        if (!m_rootProperties.contains(name))
            m_rootProperties.append(name);
    }
    // The name stays recorded for the root; deleting a property that is already gone does nothing.
    void deleteProperty(xcb_window_t window, const QByteArray &name) { xcb_delete_property(m_connection, window, atom(name)); }

    void setNetName(xcb_window_t window, const QString &title) { setBytes(window, "_NET_WM_NAME", "UTF8_STRING", title.toUtf8()); }
    void setPid(xcb_window_t window, uint32_t pid) { setCardinals(window, "_NET_WM_PID", "CARDINAL", {pid}); }
    void setClass(xcb_window_t window, const QByteArray &instance, const QByteArray &windowClass)
    {
        // WM_CLASS holds two strings, each ended by a zero byte: instance a and class B give the
        // four bytes a, 0, B, 0.
        setBytes(window, "WM_CLASS", "STRING", instance + '\0' + windowClass + '\0');
    }

    // A window manager holds the root's substructure redirect; a test can take that part.
    void actAsWindowManager(bool acting)
    {
        // Only one client at a time can hold the redirect. While it is held, other clients'
        // requests to map or configure ordinary top-level windows arrive here as events instead of
        // taking effect, and sync() drops them.
        const uint32_t values[] = {acting ? uint32_t(XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) : 0u};
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, values);
        m_actingAsWindowManager = acting;
    }
    void stopActingAsWindowManager()
    {
        if (m_actingAsWindowManager)
            actAsWindowManager(false);
    }

    // Waits until the server has handled everything sent so far, so other clients see it.
    void sync()
    {
        // The server handles a connection's requests in order, so this reply proves that the
        // earlier ones are done; what it says about the focus is not used.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        // Drop the events and errors a test does not look at.
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    QHash<QByteArray, xcb_atom_t> m_atoms;
    std::vector<xcb_window_t> m_windows;
    // Names of properties set on the root, each once, for the destructor to delete.
    QList<QByteArray> m_rootProperties;
    bool m_actingAsWindowManager = false;
};
