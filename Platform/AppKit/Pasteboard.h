#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

class QMimeData;

namespace Platform {

// The general clipboard. Each write replaces what was there.
class Pasteboard {
public:
    static Pasteboard &general();

    void clearContents();

    void setString(const QString &text);
    // The text on the clipboard; a null string when there is none.
    QString string() const;

    void setImage(const QImage &image);
    // A null image when there is none.
    QImage image() const;

    // The link, with its text (title, else the link itself) for targets that take only text.
    void setURL(const QUrl &url, const QString &title = {});
    // The first link on the clipboard, else text that reads as an absolute link; else empty.
    QUrl url() const;

    // Grows with every change of the clipboard's contents, by us or by another program.
    int changeCount() const;

    // Writes a prepared set of representations at once. Takes ownership.
    void setMimeData(QMimeData *data);
    // Every representation on the clipboard, ours or another program's; null when it is empty.
    // Valid until the clipboard changes.
    const QMimeData *mimeData() const;

private:
    Pasteboard();
    int m_changeCount = 0;
};

} // namespace Platform
