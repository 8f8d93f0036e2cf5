/*
 * Shows one shared view at a time inside a root widget whose layout has no margins.
 * setRepresentedObject() unpacks the value and hands it to setSubview(), which takes the old view
 * out before the new one goes in. The view is held by a shared pointer, so it has to leave the
 * widget tree before that tree is deleted.
 */
#include "Vantry/Dashboard/TrivialCollectionViewItem.h"

#include <QVBoxLayout>

TrivialCollectionViewItem::TrivialCollectionViewItem(QObject *parent) : Platform::ViewController(parent) { }

TrivialCollectionViewItem::~TrivialCollectionViewItem()
{
    // The view belongs to whoever made it, not to the cell's widget tree.
    setSubview(nullptr);
}

void TrivialCollectionViewItem::loadView()
{
    auto *root = new QWidget;
    auto *box = new QVBoxLayout(root);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    setView(root);
}

QVariant TrivialCollectionViewItem::representedObject() const
{
    return m_subview ? QVariant::fromValue(m_subview) : QVariant();
}

void TrivialCollectionViewItem::setRepresentedObject(const QVariant &object)
{
    if (object.metaType() == QMetaType::fromType<std::shared_ptr<QWidget>>())
        setSubview(object.value<std::shared_ptr<QWidget>>());
    else
        setSubview(nullptr);
}

void TrivialCollectionViewItem::setSubview(std::shared_ptr<QWidget> view)
{
    if (m_subview && m_subview.get() != view.get()) {
        if (QWidget *parent = m_subview->parentWidget(); parent && parent->layout())
            parent->layout()->removeWidget(m_subview.get());
        m_subview->setParent(nullptr);
    }
    m_subview = std::move(view);
    if (!m_subview)
        return;
    // A view already in the cell keeps its place and is not added twice.
    if (m_subview->parentWidget() != this->view()) {
        this->view()->layout()->addWidget(m_subview.get()); // pinned to all four edges
        m_subview->show();
    }
}
