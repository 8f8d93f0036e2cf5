/*
 * Fills a tab widget with a general info page and an acknowledgements page, both created without a
 * parent and taken over by the tab widget when added.
 */
#include "Vantry/Shell/AboutView.h"

#include "Vantry/Shell/AcknowledgementsView.h"
#include "Vantry/Shell/GeneralInfoView.h"

#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Localization.h"

AboutView::AboutView(QWidget *parent) : QTabWidget(parent), m_general(new GeneralInfoView), m_acknowledgements(new AcknowledgementsView)
{
    setDocumentMode(true);
    setMinimumSize(540, 548);
    // Adding order sets the indices, which must match the Tag values: this page 0, the next 1.
    addTab(m_general, Platform::SymbolImage::named(QStringLiteral("info.circle")).icon(),
           VTR("About", "About Screen: Tab title for general info"));
    addTab(m_acknowledgements, Platform::SymbolImage::named(QStringLiteral("list.star")).icon(),
           VTR("Acknowledgements", "About Screen: Tab title for acknowledgements"));
    setCurrentIndex(aboutTab);
}
