// The lookup box of the sign-in screens: cream while it has the focus.
#include "platform/ui/SWHDBLookupComboBox.h"

#include <QApplication>
#include <QFocusEvent>

#include <gtest/gtest.h>

namespace {

TEST(ListaDestacada, FocusPaintsItCreamAndLeavingPaintsItBack)
{
    ui::TSWHDBLookupComboBox lista;
    const QColor normal = QApplication::palette().color(QPalette::Base);
    EXPECT_EQ(lista.MudarColor, QColor(254, 243, 214)) << "the light cream 14087422";
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&lista, &entra);
    EXPECT_EQ(lista.corAtual(), QColor(254, 243, 214));
    QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&lista, &sai);
    EXPECT_EQ(lista.corAtual(), normal);
}

} // namespace
