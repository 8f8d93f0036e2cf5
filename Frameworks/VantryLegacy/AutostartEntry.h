#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace VantryLegacy {

// The few parts of an XDG autostart entry (a Desktop Entry file) that starting the helper at
// login needs: which program it runs and whether it is switched off.
class AutostartEntry {
public:
    // Reads the [Desktop Entry] group of a file; nothing when it cannot be read or has no such group.
    static std::optional<AutostartEntry> read(const QString &path);

    // An entry that runs program at login.
    static AutostartEntry forProgram(const QString &program);

    // The Exec value quoted as the Desktop Entry rules ask: the program in double quotes with ",
    // `, $ and \ escaped by a backslash, and % doubled (then the string rules escape \ once more
    // when the value is written). Nothing for a path holding control characters, which no launcher
    // takes back reliably.
    static std::optional<QString> execValue(const QString &program);
    // The program of an Exec value (its first argument, unquoted); nothing when it is malformed.
    static std::optional<QString> programOfExec(const QString &exec);

    // The file's text; nothing when program cannot be written safely.
    std::optional<QString> toText() const;
    // Writes atomically; answers whether it worked.
    bool write(const QString &path) const;

    QString program() const { return m_program; }
    // Whether the entry's program could be read from its Exec line.
    bool hasProgram() const { return !m_program.isEmpty(); }
    // Hidden=true or X-GNOME-Autostart-enabled=false: the entry is switched off.
    bool isDisabled() const { return m_hidden || !m_gnomeEnabled; }
    void setHidden(bool hidden) { m_hidden = hidden; }

private:
    QString m_program;
    bool m_hidden = false;
    bool m_gnomeEnabled = true;
};

} // namespace VantryLegacy
