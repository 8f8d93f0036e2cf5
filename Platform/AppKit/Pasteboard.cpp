#include "Platform/AppKit/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace Platform {

Pasteboard::Pasteboard()
{
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, qApp, [this] { ++m_changeCount; });
}

Pasteboard &Pasteboard::general()
{
    static Pasteboard pasteboard;
    return pasteboard;
}

void Pasteboard::clearContents()
{
    QGuiApplication::clipboard()->clear();
}

void Pasteboard::setString(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString Pasteboard::string() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return {};
    return data->text();
}

void Pasteboard::setImage(const QImage &image)
{
    QGuiApplication::clipboard()->setImage(image);
}

QImage Pasteboard::image() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return {};
    return qvariant_cast<QImage>(data->imageData());
}

void Pasteboard::setURL(const QUrl &url, const QString &title)
{
    auto *data = new QMimeData;
    data->setUrls({url});
    data->setText(title.isEmpty() ? url.toString() : title);
    setMimeData(data);
}

QUrl Pasteboard::url() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return {};
    if (data->hasUrls() && !data->urls().isEmpty())
        return data->urls().first();
    if (data->hasText()) {
        const QUrl candidate(data->text().trimmed(), QUrl::StrictMode);
        if (candidate.isValid() && !candidate.isRelative() && !candidate.host().isEmpty())
            return candidate;
    }
    return {};
}

const QMimeData *Pasteboard::mimeData() const
{
    return QGuiApplication::clipboard()->mimeData();
}

int Pasteboard::changeCount() const
{
    return m_changeCount;
}

void Pasteboard::setMimeData(QMimeData *data)
{
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace Platform
