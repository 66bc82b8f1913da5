// The sale screen's window offscreen, shown the way the back office shows it.
#pragma once

#include "sale/PDV.h"
#include "sale/ui/PDVForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>

namespace saletest {

// The window over `pdv`; `liga` installs the test's handlers once the window installed its own,
// then the screen is created and shown and the window made the active one.
inline std::unique_ptr<saleui::PDVForm> mostraJanela(sale::TFrmPDV &pdv, const std::function<void()> &liga = {})
{
    auto form = std::make_unique<saleui::PDVForm>(pdv);
    if (liga)
        liga();
    pdv.FormCreate();
    pdv.FormShow();
    form->resize(1280, 800);
    form->show();
    QApplication::setActiveWindow(form.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QApplication::processEvents();
    return form;
}

} // namespace saletest
