#pragma once

#include "Platform/AppKit/ViewController.h"

#include <QWidget>

#include <memory>

Q_DECLARE_METATYPE(std::shared_ptr<QWidget>)

// The grid cell for a bare view: the view fills the cell. Anything but a view empties it.
class TrivialCollectionViewItem : public Platform::ViewController {
    Q_OBJECT
public:
    explicit TrivialCollectionViewItem(QObject *parent = nullptr);
    ~TrivialCollectionViewItem() override;

    QWidget *subview() const { return m_subview.get(); }
    void setSubview(std::shared_ptr<QWidget> view);

    QVariant representedObject() const;
    // A std::shared_ptr<QWidget> shows that view; any other value empties the cell.
    void setRepresentedObject(const QVariant &object);

protected:
    void loadView() override;

private:
    std::shared_ptr<QWidget> m_subview;
};
