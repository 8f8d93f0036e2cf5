#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace Platform {

// Owns one view, made on first use by loadView() and followed by viewDidLoad(). The appearance
// hooks follow the view's show and hide events, each "will" directly before its "did", and
// never twice in a row.
class ViewController : public QObject {
    Q_OBJECT
public:
    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    // Loads the view when needed.
    QWidget *view();
    bool isViewLoaded() const { return bool(m_view); }
    void loadViewIfNeeded() { view(); }
    // Sets the view without loadView() (viewDidLoad() still runs once). The controller owns it
    // until it is placed in another widget.
    void setView(QWidget *view);

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    QVariant representedObject() const { return m_representedObject; }
    void setRepresentedObject(const QVariant &object) { m_representedObject = object; }

    // Whether the view is on screen as far as the hooks have told.
    bool isViewAppeared() const { return m_appeared; }

    // Children are owned by their parent controller. Adding one that has another parent moves it.
    void addChild(ViewController *child);
    void removeFromParent();
    ViewController *parentViewController() const { return m_parentController; }
    const QList<ViewController *> &children() const { return m_children; }

protected:
    // Makes the view; the default is an empty QWidget. Overrides call setView().
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear() { }
    virtual void viewDidAppear() { }
    virtual void viewWillDisappear() { }
    virtual void viewDidDisappear() { }

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void titleChanged(const QString &title);

private:
    void adoptView(QWidget *view);

    QPointer<QWidget> m_view;
    bool m_loading = false;
    bool m_didLoad = false;
    bool m_appeared = false;
    QString m_title;
    QVariant m_representedObject;
    ViewController *m_parentController = nullptr;
    QList<ViewController *> m_children;
};

} // namespace Platform
