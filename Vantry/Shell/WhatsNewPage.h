#pragma once

#include "Vantry/Shell/ReleaseNotes.h"

#include "Platform/AppKit/ViewController.h"

// One page of the what's-new window: a release's version, date and notes.
class WhatsNewPage final : public Platform::ViewController {
    Q_OBJECT
public:
    explicit WhatsNewPage(ReleaseNotes::Release release, QObject *parent = nullptr);

    const ReleaseNotes::Release &release() const { return m_release; }
    static QString titleFor(const ReleaseNotes::Release &release);

protected:
    void loadView() override;

private:
    ReleaseNotes::Release m_release;
};
