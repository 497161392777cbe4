/*
 * Types a fixed, complete set of input into the window through its own controls, so that a
 * benchmark works on a form with every page holding values. The four pages are filled first, then
 * the U-bend rows are generated, Calculate is clicked, a group and both pressures are set, and the
 * identity comes last.
 */
#pragma once

#include <QAbstractButton>
#include <QRadioButton>
#include <QTabWidget>

#include <initializer_list>
#include <utility>

#include "app/VescatDlg.h"

// A form with every page filled, 20 U-bend rows, both sides' values and groups and the
// identity: the largest form a user keeps.
template <ControlName Ids>
void FillFields(CDialog& page, std::initializer_list<std::pair<Ids, const char*>> fields)
{
    for (const auto& [id, text] : fields)
        page.SetDlgItemText(id, QString::fromLatin1(text));
}

inline void FillWholeForm(CVescatDlg& dlg)
{
    // The page type has to be named, since Ids cannot be deduced from nested braces. It must also
    // match the index: the page is handed over as a plain CDialog, so a wrong pair still compiles.
    FillFields<ShellPage>(*dlg.Page(0), {{ShellPage::Cylinder1Diameter, "1000"},
                                         {ShellPage::Cylinder1Length, "2000"},
                                         {ShellPage::Cylinder2Diameter, "800"},
                                         {ShellPage::Cylinder2Length, "1500"},
                                         {ShellPage::ConeHeight, "500"}});
    FillFields<ChannelPage>(*dlg.Page(1), {{ChannelPage::Box1Diameter, "600"},
                                           {ChannelPage::Box1Length, "400"},
                                           {ChannelPage::Box2Diameter, "600"},
                                           {ChannelPage::Box2Length, "400"}});
    FillFields<TubePage>(*dlg.Page(2), {{TubePage::OuterDiameter, "25"},
                                        {TubePage::WallThickness, "2"},
                                        {TubePage::DisplacementLength, "6000"},
                                        {TubePage::DisplacementCount, "100"},
                                        {TubePage::BoreLength, "6000"},
                                        {TubePage::BoreCount, "100"}});
    FillFields<UBendPage>(*dlg.Page(3), {{UBendPage::MinRadius, "50"},
                                         {UBendPage::RowPitch, "30"},
                                         {UBendPage::CountRange, "1-20"},
                                         {UBendPage::CountDifference, "1"}});
    auto* tabs = dlg.Item<QTabWidget>(MainForm::VolumeTabs);
    tabs->setCurrentIndex(3);
    // Generate comes after the four fields of its page are filled and while that page is the
    // current tab; the range 1-20 gives the 20 rows.
    dlg.Page(3)->Item<QAbstractButton>(UBendPage::Generate)->click();
    tabs->setCurrentIndex(0);
    dlg.Item<QAbstractButton>(MainForm::Calculate)->click();
    dlg.Item<QRadioButton>(MainForm::FirstGroup)->click();
    dlg.SetDlgItemText(MainForm::ShellPressure, QStringLiteral("1.6"));
    dlg.SetDlgItemText(MainForm::TubePressure, QStringLiteral("0.8"));
    dlg.SetIdentity({u"乙烯装置", u"E-101", u"急冷水冷却器", u"张工", u"李工", u"2026-12-01"});
}
